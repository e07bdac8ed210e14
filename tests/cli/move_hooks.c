/* Hooks into the moves of a program under test, loaded with LD_PRELOAD. Each move the program
 * makes is counted from 1 (each call of renameat2; of linkat, which the program uses where a
 * file system refuses RENAME_NOREPLACE; and of renameat, which it uses after a look at the new
 * name where a file system has neither), and so is each removal of a name that is not a
 * directory (each call of unlinkat without AT_REMOVEDIR: the second half of a move by link and
 * unlink, or the removal of a file of the program's own). The environment says what happens to
 * which:
 *
 *   KOVIX_TEST_FAIL_MOVE=NAME    every move of an entry called NAME fails with EACCES
 *   KOVIX_TEST_KILL_AT_MOVE=N    the process is killed (SIGKILL) just before its N-th move
 *   KOVIX_TEST_KILL_AT_UNLINK=N  the process is killed (SIGKILL) just before its N-th removal,
 *                                so between the link and the unlink of a move by link
 *   KOVIX_TEST_HOLD_AT_MOVE=N    just before its N-th move the process writes a line to the
 *                                FIFO $KOVIX_TEST_HOLD_FIFO.held, then waits until the FIFO
 *                                $KOVIX_TEST_HOLD_FIFO is opened for writing and closed again
 *
 * so that a test can kill a pass at an exact point, or hold it there while it looks at the
 * terminal and sends Ctrl+C, without waiting for any time to pass. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long g_nMoves = 0;
static long g_nUnlinks = 0;

static long NumberFromEnvironment(const char* pszName)
{
    const char* pszValue = getenv(pszName);
    return pszValue != NULL ? strtol(pszValue, NULL, 10) : 0;
}

static void WriteAll(int nFile, const char* pszText)
{
    size_t nLeft = strlen(pszText);
    while (nLeft > 0)
    {
        const ssize_t nWritten = write(nFile, pszText, nLeft);
        if (nWritten < 0 && errno == EINTR)
        {
            continue;
        }
        if (nWritten <= 0)
        {
            return;
        }
        pszText += nWritten;
        nLeft -= (size_t)nWritten;
    }
}

static void Hold(void)
{
    const char* pszFifo = getenv("KOVIX_TEST_HOLD_FIFO");
    if (pszFifo == NULL)
    {
        return;
    }
    char szHeld[4096];
    snprintf(szHeld, sizeof szHeld, "%s.held", pszFifo);
    const int nHeld = open(szHeld, O_WRONLY);
    if (nHeld >= 0)
    {
        WriteAll(nHeld, "held\n");
        close(nHeld);
    }
    const int nRelease = open(pszFifo, O_RDONLY);
    if (nRelease >= 0)
    {
        char buffer[64];
        for (;;)
        {
            const ssize_t nRead = read(nRelease, buffer, sizeof buffer);
            if (nRead == 0 || (nRead < 0 && errno != EINTR))
            {
                break;
            }
        }
        close(nRelease);
    }
}

/* Says whether the move of pszFrom is to fail; kills or holds the process where it is asked. */
static int BeforeMove(const char* pszFrom)
{
    const long nMove = ++g_nMoves;
    if (nMove == NumberFromEnvironment("KOVIX_TEST_KILL_AT_MOVE"))
    {
        raise(SIGKILL);
    }
    if (nMove == NumberFromEnvironment("KOVIX_TEST_HOLD_AT_MOVE"))
    {
        Hold();
    }
    const char* pszFail = getenv("KOVIX_TEST_FAIL_MOVE");
    return pszFail != NULL && strcmp(pszFail, pszFrom) == 0;
}

int renameat2(int nFromFolder, const char* pszFrom, int nToFolder, const char* pszTo,
              unsigned int nFlags)
{
    typedef int (*RenameFunction)(int, const char*, int, const char*, unsigned int);
    static RenameFunction pNext = NULL;
    if (pNext == NULL)
    {
        pNext = (RenameFunction)dlsym(RTLD_NEXT, "renameat2");
    }
    if (BeforeMove(pszFrom))
    {
        errno = EACCES;
        return -1;
    }
    return pNext(nFromFolder, pszFrom, nToFolder, pszTo, nFlags);
}

int linkat(int nFromFolder, const char* pszFrom, int nToFolder, const char* pszTo, int nFlags)
{
    typedef int (*LinkFunction)(int, const char*, int, const char*, int);
    static LinkFunction pNext = NULL;
    if (pNext == NULL)
    {
        pNext = (LinkFunction)dlsym(RTLD_NEXT, "linkat");
    }
    if (BeforeMove(pszFrom))
    {
        errno = EACCES;
        return -1;
    }
    return pNext(nFromFolder, pszFrom, nToFolder, pszTo, nFlags);
}

int renameat(int nFromFolder, const char* pszFrom, int nToFolder, const char* pszTo)
{
    typedef int (*RenameFunction)(int, const char*, int, const char*);
    static RenameFunction pNext = NULL;
    if (pNext == NULL)
    {
        pNext = (RenameFunction)dlsym(RTLD_NEXT, "renameat");
    }
    if (BeforeMove(pszFrom))
    {
        errno = EACCES;
        return -1;
    }
    return pNext(nFromFolder, pszFrom, nToFolder, pszTo);
}

/* Removals of directories are not counted: the work folder's removal is no half of a move. */
int unlinkat(int nFolder, const char* pszName, int nFlags)
{
    typedef int (*UnlinkFunction)(int, const char*, int);
    static UnlinkFunction pNext = NULL;
    if (pNext == NULL)
    {
        pNext = (UnlinkFunction)dlsym(RTLD_NEXT, "unlinkat");
    }
    if ((nFlags & AT_REMOVEDIR) == 0 &&
        ++g_nUnlinks == NumberFromEnvironment("KOVIX_TEST_KILL_AT_UNLINK"))
    {
        raise(SIGKILL);
    }
    return pNext(nFolder, pszName, nFlags);
}

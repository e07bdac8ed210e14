/* Identifiers of kovix's resources and controls.
   #define lines only: the resource script includes this header through the C preprocessor, and the
   dialogs include it from C++. */
#ifndef RES_RESOURCE_H
#define RES_RESOURCE_H

/* Dialog templates. */
#define IDD_ABOUTBOX 100
#define IDD_MAIN     102
#define IDD_PROGRESS 103

/* String table: the text of the About entry of the main dialog's system menu. */
#define IDS_ABOUTBOX 101

/* The program's icon (16 x 16 and 32 x 32). */
#define IDR_MAINFRAME 128

/* Command of the About entry in the system menu. Its low four bits are zero, because the system
   uses those bits of a window-menu command word for its own purposes, and it lies below 0xF000,
   where the system's own window-menu commands begin. */
#define IDM_ABOUTBOX 0x0010

/* Controls of the main dialog. */
#define IDC_BROWSE     1003
#define IDC_FILE       1006
#define IDC_DIGIT_SPIN 1007
#define IDC_DIGIT      1008
#define IDC_ASC        1009
#define IDC_DESC       1010
#define IDC_BASE       1011

/* Controls of the progress window. */
#define IDC_PROGRESS_TEXT  1012
#define IDC_PROGRESS_BAR   1013
#define IDC_PROGRESS_COUNT 1014

#endif /* RES_RESOURCE_H */

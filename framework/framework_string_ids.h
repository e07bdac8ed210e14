/* The identifiers of the framework's own string-table entries (framework.rc). Plain macros, so
   that the resource compiler, the core and the window systems' files, beside the platform's
   headers, can all include this file. */
#ifndef FRAMEWORK_FRAMEWORK_STRING_IDS_H
#define FRAMEWORK_FRAMEWORK_STRING_IDS_H

#define AFX_IDP_PARSE_INT           0xF110
#define AFX_IDP_PARSE_REAL          0xF111
#define AFX_IDP_PARSE_INT_RANGE     0xF112
#define AFX_IDP_FAILED_MEMORY_ALLOC 0xF191
/* A chosen path that the active code page cannot hold exactly; %1 is the path. */
#define AFX_IDP_NAME_NOT_IN_CODE_PAGE 0xF1A0

#endif

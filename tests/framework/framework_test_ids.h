/* Identifiers of the framework tests' resources; included by the script and the tests. */
#ifndef TESTS_FRAMEWORK_FRAMEWORK_TEST_IDS_H
#define TESTS_FRAMEWORK_FRAMEWORK_TEST_IDS_H

#define IDI_TEST         128
#define IDS_MENU_ENTRY   101
#define IDD_ALL_CONTROLS 200
#define IDD_CLASSIC      201
#define IDD_PLACED       202
#define IDD_PROGRESS_BAR 203
#define IDD_MISSING      299

#define IDC_BROWSE       1003
#define IDC_FILE         1006
#define IDC_DIGIT_SPIN   1007
#define IDC_DIGIT        1008
#define IDC_ASC          1009
#define IDC_DESC         1010
#define IDC_BASE         1011
#define IDC_PROGRESS_BAR 1012

#endif /* TESTS_FRAMEWORK_FRAMEWORK_TEST_IDS_H */

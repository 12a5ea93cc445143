// The numbers of Dellwyn's resources and of their controls: one list, and the one name of each,
// for the resource script, the program and the tests that find the controls. Plain macros, as
// the resource compiler reads nothing else.
#pragma once

// Pictures.
#define DW_PROGRAM_ICON 101
#define DW_BANNER_BITMAP 106
#define DW_FIRST_ANIMATION_ICON 107  // the fixed picture; 108 to 130 are the frames

// The wizard, later the progress page.
#define DW_WIZARD_DIALOG 106
#define DW_WIZARD_NEXT 1
#define DW_WIZARD_CANCEL 2
#define DW_WIZARD_SELECT_ALL 3
#define DW_WIZARD_SELECT_NONE 4
#define DW_WIZARD_BACK 5
#define DW_WIZARD_FIRST_CHOICE 1000   // "&Automatic" or "&Yes"
#define DW_WIZARD_SECOND_CHOICE 1001  // "&Custom" or "&No"
#define DW_WIZARD_REPAIR_CHOICE 1009
#define DW_WIZARD_PAGE_TEXT 1002
#define DW_WIZARD_LIST 1003
#define DW_WIZARD_SECOND_TEXT 1004
#define DW_WIZARD_PROGRESS_HEADING 1005
#define DW_WIZARD_ANIMATION_AREA 1006
#define DW_WIZARD_PROGRESS_LINE 1007
#define DW_WIZARD_LOWER_LINE 1008
#define DW_WIZARD_BANNER_LINE 1010
#define DW_WIZARD_PAGE_TITLE 1011
#define DW_WIZARD_BAR_AREA 3830

// The loading window.
#define DW_LOADING_DIALOG 112
#define DW_LOADING_TEXT 1002
#define DW_LOADING_BAR 3830

// The shared-file question; its "No to All" is button 1 (IDOK).
#define DW_SHARED_DIALOG 104
#define DW_SHARED_TEXT 1002
#define DW_SHARED_YES 1005
#define DW_SHARED_NO 1006
#define DW_SHARED_YES_TO_ALL 1007

// The installation-path prompt; OK and Cancel are IDOK and IDCANCEL.
#define DW_PROMPT_DIALOG 107
#define DW_PROMPT_TEXT 1002
#define DW_PROMPT_PATH 1010

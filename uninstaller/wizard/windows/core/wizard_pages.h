// The wizard's pages as data: which page follows which, what each page says and which
// records its list rows stand for. The list pages are those of the kinds of record
// (record_kinds.h).
#pragma once

#include <string>
#include <vector>

#include "log/core/install_log.h"
#include "log/core/record_kinds.h"
#include "wizard/startup/core/run_state.h"

namespace dellwyn {

// The wizard's pages (WizardWindow::Page).
enum WizardPageNumber : int {
  kMethodPage = 0,
  kFirstListPage = 1,  // the list pages of the kinds of record
  kLastListPage = LastListPage(),
  kFinalPage = kLastListPage + 1,
  kRollbackPage = kFinalPage + 1,
};

enum class StepDirection { Forward, Backward };

// The page after (or before) `page` for the chosen method. The automatic and the repair
// method never show the list pages; the custom method shows only the list pages with rows
// and never the rollback question.
int StepPage(int page, StepDirection direction, UninstallMethod method, const InstallLog& log);

// True when list page `page` has at least one row.
bool PageHasRows(int page, const InstallLog& log);

// The message numbers a page shows: its title, its text (with "%s" for the log's title where
// the message has one) and its second text (0: hidden).
struct PageTexts {
  int title = 0;
  int text = 0;
  int secondText = 0;
};
PageTexts TextsOfPage(int page, UninstallMethod method);

// The rows of list page `page` in list order; empty for the other pages.
std::vector<PageRow> RowsOfPage(int page, InstallLog& log);

}  // namespace dellwyn

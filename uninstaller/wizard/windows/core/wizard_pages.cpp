/*
 * Decides the wizard's page order and each page's contents from the chosen method and the install
 * log. StepPage sends the custom method through the list pages, skipping any page whose record
 * kinds have no rows in the log. The other methods go straight between the method page, the
 * optional rollback question and the final page. TextsOfPage and RowsOfPage read the record-kind
 * table, finding the kinds that share a list page by their place through KindOnPage.
 */
#include "wizard/windows/core/wizard_pages.h"

#include "text/message_ids.h"
#include "wizard/startup/core/run_state.h"

namespace dellwyn {
namespace {

bool HasRollbackQuestion(UninstallMethod method, const InstallLog& log) {
  // The rollback question appears only for the automatic method, and only when the log recorded
  // some backup.
  return method == UninstallMethod::kAutomatic && log.anyBackup;
}

int StepWithoutListPages(int page, StepDirection direction, UninstallMethod method, const InstallLog& log) {
  if (direction == StepDirection::Forward) {
    // Going forward, automatic with backups runs method → rollback → final; every other case,
    // rollback forward included, lands on the final page.
    if (page == kMethodPage && HasRollbackQuestion(method, log)) return kRollbackPage;
    return kFinalPage;
  }
  // Going back from the final page returns to the rollback question when there is one; every other
  // backward step lands on the method page.
  if (page == kFinalPage && HasRollbackQuestion(method, log)) return kRollbackPage;
  return kMethodPage;
}

int StepThroughListPages(int page, StepDirection direction, const InstallLog& log) {
  const int step = direction == StepDirection::Forward ? 1 : -1;
  // The rollback question is not part of the custom method: going back from it lands where
  // going back from the final page does.
  if (page > kFinalPage) page = kFinalPage;
  for (;;) {
    page += step;
    // Stepping below the first list page returns to the method page, and stepping past the last
    // list page reaches the final page. For example, going back from the first list page with rows
    // gives the method page.
    if (page <= kMethodPage) return kMethodPage;
    if (page > kLastListPage) return kFinalPage;
    // Empty list pages are skipped in the direction of travel.
    if (PageHasRows(page, log)) return page;
  }
}

}  // namespace

int StepPage(int page, StepDirection direction, UninstallMethod method, const InstallLog& log) {
  if (method == UninstallMethod::kCustom) return StepThroughListPages(page, direction, log);
  return StepWithoutListPages(page, direction, method, log);
}

bool PageHasRows(int page, const InstallLog& log) {
  if (page < kFirstListPage || page > kLastListPage) return false;
  for (const RecordKindRow& row : kRecordKinds) {
    if (row.page.number == page && row.count(log) > 0) return true;
  }
  return false;
}

PageTexts TextsOfPage(int page, UninstallMethod method) {
  switch (page) {
    case kMethodPage: return {kMethodTitle, kWelcomeText, kMethodChoiceText};
    case kFinalPage:
      if (method == UninstallMethod::kRepair) return {kPerformRepairTitle, kReadyToRepairText, kFinishRepairText};
      return {kPerformUninstallTitle, kReadyToUninstallText, kFinishUninstallText};
    case kRollbackPage: return {kRollbackTitle, kRollbackText, kRollbackQuestionText};
    default: break;
  }
  if (page < kFirstListPage || page > kLastListPage) return {};
  // A list page's title and text come from the first kind placed on it; its second text stays
  // hidden.
  const ListPage& list = kRecordKinds[KindOnPage(page, 0)].page;
  return {list.title, list.text, 0};
}

std::vector<PageRow> RowsOfPage(int page, InstallLog& log) {
  std::vector<PageRow> rows;
  if (page < kFirstListPage || page > kLastListPage) return rows;
  // The kinds that share a page follow one another in the order of their places.
  for (int place = 0, kind; (kind = KindOnPage(page, place)) >= 0; ++place) kRecordKinds[kind].rows(log, rows);
  return rows;
}

}  // namespace dellwyn

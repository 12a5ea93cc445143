// Dellwyn's wizard driven from outside its process, as a user goes through it: the method's
// radio buttons, the rows of the list pages, Next and Finish.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "wizard/resources/resource_ids.h"

namespace dellwyn::testing {

// A row of a list page and whether the user leaves it selected.
struct PageRow {
  std::string text;
  bool selected;
};

class WizardDriver {
 public:
  explicit WizardDriver(HWND wizard) : wizard_(wizard) {}

  std::string Title() const;
  std::vector<std::string> Rows() const;

  // Checks `radio` and unchecks the other method buttons.
  void Choose(int radio);
  // Presses Next and waits for another page; false when no other page came.
  bool Next();
  // Presses Finish on the final page: the removal starts.
  void Finish();
  // Checks that the page shows exactly these rows, in this order, and selects those marked
  // selected and no other (each fault is reported).
  void SelectRows(const std::vector<PageRow>& rows);

 private:
  void Press(int id) const;

  HWND wizard_;
};

}  // namespace dellwyn::testing

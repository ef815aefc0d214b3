// The twelve numbered control states of the editor: which menu items and buttons each state
// enables, disables or hides, kept as data and applied in the order written. Items a state does
// not name keep their state. No widgets here: the editor supplies a target that knows its items.
#pragma once

#include <string>
#include <vector>

namespace arl {

enum class ControlStepKind {
  Enable,        // each named item
  Disable,       // each named item
  Hide,          // each named item
  EnableItemsOf, // every item of each named menu
  DisableItemsOf,
  ApplyState,    // the whole row of another state first
};

struct ControlStep {
  ControlStepKind kind;
  std::vector<std::string> names;  // item or menu names
  int state = 0;                   // for ApplyState
};

// The row of state n (empty for 8, 9 and numbers without a row).
const std::vector<ControlStep>& ControlStateRow(int n);

class ControlStateTarget {
 public:
  virtual ~ControlStateTarget() = default;
  virtual void SetItemEnabled(const std::string& name, bool enabled) = 0;
  virtual void SetItemVisible(const std::string& name, bool visible) = 0;
  virtual void SetMenuItemsEnabled(const std::string& menu, bool enabled) = 0;
};

// Applies the row of state n to the target, step by step in the order written.
void ApplyControlState(int n, ControlStateTarget& target);

}  // namespace arl

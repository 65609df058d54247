#include "toolkit/prompt_rules.h"

#include "text/cp932.h"

namespace forms {

bool fitsPromptLimit(const text::Text& t) {
  return t.size() <= kPromptLimit && text::toUtf8(t).has_value();
}

}  // namespace forms

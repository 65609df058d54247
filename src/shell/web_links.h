// SPDX-License-Identifier: MIT
// The three static texts of the main form that act as web links. Each click
// hands one fixed address to the desktop's handler and returns; nothing of the
// form or of TAG_SETTINGS is touched.
//
//   TEXT1 (credit line) --> http://<author host>/wodrel/
//   TEXT2 (status line) --> http://<download host>/
//   TEXT4 ("ＨＥＬＰ")   --> http://<author host>/wodrel/help.htm
//
// The hosts are build settings (ZORVANE_AUTHOR_HOST, ZORVANE_DOWNLOAD_HOST).
#pragma once

#include "tagbuilder/tag_settings.h"

namespace shell {

void TEXT1_CLICK(forms::Toolkit& ui, tagbuilder::TagSettings& tag, forms::FormRef form);
void TEXT2_CLICK(forms::Toolkit& ui, tagbuilder::TagSettings& tag, forms::FormRef form);
void TEXT4_CLICK(forms::Toolkit& ui, tagbuilder::TagSettings& tag, forms::FormRef form);

}  // namespace shell

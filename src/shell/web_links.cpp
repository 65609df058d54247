// SPDX-License-Identifier: MIT
#include "shell/web_links.h"

#include <cstddef>
#include <string>

#include "build_config.h"

namespace shell {

namespace {

// Show the started program's window as it is, without activating it.
constexpr int kShowNoActivate = 8;

constexpr char kAuthorHome[] = "http://" ZORVANE_AUTHOR_HOST "/wodrel/";
constexpr char kHelpPage[] = "http://" ZORVANE_AUTHOR_HOST "/wodrel/help.htm";

// The download site's address lives in a fixed 32-byte field, padded with NUL
// bytes; all 32 bytes are passed and OpenDocument reads up to the first NUL.
constexpr std::size_t kDownloadFieldSize = 32;
constexpr char kDownloadSite[kDownloadFieldSize] = "http://" ZORVANE_DOWNLOAD_HOST "/";
static_assert(sizeof("http://" ZORVANE_DOWNLOAD_HOST "/") <= kDownloadFieldSize,
              "the download address does not fit its 32-byte field");

text::Text bytesOf(const char* data, std::size_t size) {
  return text::Text::fromBytes(std::string(data, size));
}

}  // namespace

// Each procedure makes its own call, so that a run-time error names its line.

void TEXT1_CLICK(forms::Toolkit& ui, tagbuilder::TagSettings&, forms::FormRef) {
  const text::Text none;
  ui.OpenDocument(bytesOf(kAuthorHome, sizeof kAuthorHome - 1), none, kShowNoActivate, 0, none,
                  none, 0);
}

void TEXT2_CLICK(forms::Toolkit& ui, tagbuilder::TagSettings&, forms::FormRef) {
  const text::Text none;
  ui.OpenDocument(bytesOf(kDownloadSite, kDownloadFieldSize), none, kShowNoActivate, 0, none, none,
                  0);
}

void TEXT4_CLICK(forms::Toolkit& ui, tagbuilder::TagSettings&, forms::FormRef) {
  const text::Text none;
  ui.OpenDocument(bytesOf(kHelpPage, sizeof kHelpPage - 1), none, kShowNoActivate, 0, none, none,
                  0);
}

}  // namespace shell

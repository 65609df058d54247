// SPDX-License-Identifier: MIT
#include "win32/on_demand_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using forms::win32::OnDemandDescriptions;

// What the annotation service was told, in order.
struct Told {
  HWND window;
  std::wstring text;
  // False for the texts handed over when the first question comes, true for each change after it.
  bool announced;
  bool operator==(const Told&) const = default;
};

struct Recorder {
  std::vector<Told> told;
  std::vector<HWND> forgotten;
  // The callbacks hold a pointer to this recorder, so it must stay in place and outlive the
  // descriptions built on it; the tests declare it first.
  OnDemandDescriptions::Service service() {
    const auto tell = [this](HWND w, const std::wstring& t, bool a) { told.push_back({w, t, a}); };
    const auto forget = [this](HWND w) { forgotten.push_back(w); };
    return {tell, forget};
  }
};

// Made-up handles, distinct and not null, used only for comparison. The cast through INT_PTR
// widens the int to the size of a pointer.
HWND window(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x100 + n)); }

TEST(OnDemandDescriptions, NothingIsToldUntilAClientAsksThenTheLatestTextsSilently) {
  Recorder r;
  OnDemandDescriptions d(r.service());
  d.set(window(0), L"まず作業を選んで下さい");
  d.set(window(1), L"今は使えません");
  d.set(window(2), L"");
  d.set(window(1), L"");  // enabled again before anyone asked
  d.set(window(0), L"画像挿入作業");
  EXPECT_TRUE(r.told.empty());
  EXPECT_FALSE(d.wereAsked());
  EXPECT_EQ(d.toldOf(window(0)), L"");

  d.asked();
  // Only the latest text of each window counts: window 0 is told its second text, while windows 1
  // and 2 ended up empty and are left out.
  EXPECT_EQ(r.told, (std::vector<Told>{{window(0), L"画像挿入作業", false}}));
  EXPECT_EQ(d.toldOf(window(0)), L"画像挿入作業");
  d.asked();  // a second question changes nothing
  EXPECT_EQ(r.told.size(), 1u);
}

TEST(OnDemandDescriptions, OnceAskedEveryChangeIsToldAndAnnouncedAndNoRepeat) {
  Recorder r;
  OnDemandDescriptions d(r.service());
  d.set(window(0), L"作業を選んで下さい");
  d.asked();
  // Drops what asked() handed over, so that only later changes are compared.
  r.told.clear();
  d.set(window(0), L"作業を選んで下さい");              // unchanged
  d.set(window(3), L"スクロールしない時は使えません");  // a window first described now
  // Emptying a text already told is a change too and is passed on as an empty string.
  d.set(window(3), L"");
  EXPECT_EQ(r.told, (std::vector<Told>{{window(3), L"スクロールしない時は使えません", true},
                                       {window(3), L"", true}}));
}

TEST(OnDemandDescriptions, ForgetsOnlyWhatWasTold) {
  Recorder r;
  OnDemandDescriptions before(r.service());
  before.set(window(0), L"作業を選んで下さい");
  before.forget();
  EXPECT_TRUE(r.forgotten.empty());  // never asked: the service was never used

  OnDemandDescriptions after(r.service());
  after.set(window(0), L"作業を選んで下さい");
  after.set(window(1), L"");
  after.set(window(2), L"今は使えません");
  after.asked();
  after.forget();
  // Window 1 had only an empty text, so the service never heard of it and has nothing to forget.
  EXPECT_EQ(r.forgotten, (std::vector<HWND>{window(0), window(2)}));
  EXPECT_EQ(after.toldOf(window(2)), L"");
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "win32/fonts.h"

#include <array>
#include <map>

#include "win32/wide_text.h"

namespace forms::win32 {
namespace {

struct Stand {
  std::string_view face;
  std::array<const wchar_t*, 6> standIns;
  BYTE charSet;
  BYTE family;
};

constexpr std::array<Stand, 3> kStandIns = {{
    {"ＭＳ Ｐゴシック",
     {L"MS PGothic", L"Meiryo UI", L"Yu Gothic UI", L"MS UI Gothic", L"IPAPGothic", nullptr},
     SHIFTJIS_CHARSET,
     FF_SWISS | VARIABLE_PITCH},
    {"ＭＳ Ｐ明朝",
     {L"MS PMincho", L"Yu Mincho", L"IPAPMincho", nullptr},
     SHIFTJIS_CHARSET,
     FF_ROMAN | VARIABLE_PITCH},
    {"FixedSys",
     {L"Fixedsys", L"Terminal", L"Consolas", L"Courier New", nullptr},
     DEFAULT_CHARSET,
     FF_MODERN | FIXED_PITCH},
}};

// The match is exact and case-sensitive: "FixedSys" has an entry, "Fixedsys" has none.
const Stand* standFor(std::string_view face) {
  for (const Stand& s : kStandIns) {
    if (s.face == face) return &s;
  }
  return nullptr;
}

// Made on first use and kept for the run; faces are looked up and fonts
// measured in it, on the user-interface thread only. Without it, the screen's
// context.
class MeasuringDc {
 public:
  MeasuringDc() : dc_(CreateCompatibleDC(nullptr)), own_(dc_ != nullptr) {
    if (!dc_) dc_ = GetDC(nullptr);
  }
  ~MeasuringDc() {
    if (own_)
      DeleteDC(dc_);
    else if (dc_)
      ReleaseDC(nullptr, dc_);
  }
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;

  HDC get() const { return dc_; }

 private:
  // Must stay declared before own_, whose initialiser reads it.
  HDC dc_;
  bool own_;
};

HDC measuringDc() {
  static MeasuringDc dc;
  return dc.get();
}

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

bool installed(const std::wstring& face) {
  // LF_FACESIZE counts the terminating null; a longer name would be cut and could match another
  // face.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  face.copy(query.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(measuringDc(), &query, noteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

// MulDiv rounds to the nearest pixel: 10 points at 96 dpi is 960 / 72, which gives 13.
int pixelHeightFor(int points, UINT dpi) { return MulDiv(points, static_cast<int>(dpi), 72); }

std::wstring faceFor(std::string_view face) {
  // Looked up once per face; fonts are made on the user-interface thread only.
  static std::map<std::string, std::wstring, std::less<>> known;
  if (const auto it = known.find(face); it != known.end()) return it->second;
  std::wstring chosen = wideOfUtf8(face);
  if (!installed(chosen)) {
    chosen.clear();
    if (const Stand* s = standFor(face)) {
      for (const wchar_t* candidate : s->standIns) {
        if (candidate && installed(candidate)) {
          chosen = candidate;
          break;
        }
      }
    }
  }
  // An empty result is kept too, so a font installed later in the run goes unnoticed.
  known.emplace(std::string(face), chosen);
  return chosen;
}

HFONT createFontOfHeight(std::string_view face, int pixelHeight, unsigned style) {
  const Stand* s = standFor(face);
  LOGFONTW f{};
  f.lfHeight = -pixelHeight;  // the character height, without internal leading
  f.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
  f.lfItalic = (style & kItalic) ? TRUE : FALSE;
  f.lfUnderline = (style & kUnderlined) ? TRUE : FALSE;
  f.lfStrikeOut = (style & kStruckThrough) ? TRUE : FALSE;
  // Follows the requested face, not the chosen one: Meiryo UI standing in for a Japanese face is
  // still requested with SHIFTJIS_CHARSET.
  f.lfCharSet = s ? s->charSet : DEFAULT_CHARSET;
  f.lfOutPrecision = OUT_DEFAULT_PRECIS;
  f.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  f.lfQuality = DEFAULT_QUALITY;
  f.lfPitchAndFamily = s ? s->family : DEFAULT_PITCH;
  // An empty face name leaves the choice to the font mapper.
  faceFor(face).copy(f.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&f);
}

HFONT createFont(const FontDescription& font, UINT dpi) {
  return createFontOfHeight(font.face, pixelHeightFor(font.points, dpi), font.style);
}

SIZE textExtent(HFONT font, std::wstring_view text) {
  SIZE size{};
  HDC dc = measuringDc();
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  // Puts the earlier font back, since the caller may delete its own at once and GDI does not
  // delete a selected font.
  SelectObject(dc, old);
  return size;
}

TEXTMETRICW textMetrics(HFONT font) {
  TEXTMETRICW tm{};
  HDC dc = measuringDc();
  HGDIOBJ old = SelectObject(dc, font);
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  return tm;
}

}  // namespace forms::win32

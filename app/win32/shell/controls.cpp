/*
 * Builds and tracks a form's child controls from its layout. Make creates one window per layout
 * entry, in layout order, so each control's index in controls_ is its layout index. Control,
 * Index, DesignOf and IsKind translate between handles, indices and layout entries, and Make must
 * run before any of them. FormControls owns four base fonts and one optional narrowed font per
 * control, all deleted by the destructor. SetCaption keeps auto-sized labels fitted to their text,
 * and FitText keeps disabled edit fields readable.
 */
#include "app/win32/shell/controls.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/win32/shell/application.h"
#include "app/win32/shell/window_class.h"
#include "app/win32/shell/window_font.h"

namespace pavik::win32 {

namespace {

// Control ids are this plus the layout index: entry 3 gets id 103.
constexpr int kFirstControlId = 100;
constexpr char kPanelClass[] = "TPanel";

// A panel paints only a raised inner edge. Controls inside it send their notifications to it as
// parent, so these are passed to the top-level window, where the form handles them.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(panel, &paint);
      RECT area;
      GetClientRect(panel, &area);
      DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
      EndPaint(panel, &paint);
      return 0;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return SendMessageA(GetAncestor(panel, GA_ROOT), message, wparam, lparam);
    default:
      return DefWindowProcA(panel, message, wparam, lparam);
  }
}

// The system's window class and style of a kind of control.
struct ControlClass {
  const char* window_class = "STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD ex_style = 0;
};

ControlClass ClassOf(const LayoutControl& design) {
  ControlClass made;
  switch (design.kind) {
    case ControlKind::kPanel:
      made.window_class = kPanelClass;
      // WS_EX_CONTROLPARENT lets dialog navigation enter the panel's children.
      made.ex_style = WS_EX_CONTROLPARENT;
      break;
    case ControlKind::kBevel:
      made.style |= static_cast<DWORD>(SS_ETCHEDFRAME);
      break;
    case ControlKind::kLabel:
      // SS_NOPREFIX shows an "&" in a label as it is, with no underline.
      made.style |= static_cast<DWORD>(
          SS_NOPREFIX | (Has(design.flags, ControlFlag::kCentred) ? SS_CENTER : SS_LEFT));
      break;
    case ControlKind::kImage:
      made.style |= static_cast<DWORD>(SS_ICON);
      break;
    case ControlKind::kEdit:
      made.window_class = "EDIT";
      made.style |= static_cast<DWORD>(ES_LEFT | ES_AUTOHSCROLL);
      made.ex_style = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::kButton:
      made.window_class = "BUTTON";
      made.style |= static_cast<DWORD>(BS_PUSHBUTTON | BS_NOTIFY);
      break;
    case ControlKind::kGlyphButton:
      made.window_class = "BUTTON";
      // An owner-drawn button sends WM_DRAWITEM to its parent for every paint.
      made.style |= static_cast<DWORD>(BS_OWNERDRAW);
      break;
  }
  // A negative tab_order means the control is not a tab stop.
  if (design.tab_order >= 0) made.style |= WS_TABSTOP;
  if (Has(design.flags, ControlFlag::kDisabled)) made.style |= WS_DISABLED;
  return made;
}

// Whether the field's text, in the font it has now, fits its formatting rectangle whole.
bool TextFits(HWND field, const std::string& text) {
  RECT area{};
  // EM_GETRECT gives the formatting rectangle, the part of the field where text is drawn.
  SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  HDC dc = GetDC(field);
  // A DC from GetDC starts with the default font, so the field's current font is selected to
  // measure the text.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0)));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  // The text must be strictly narrower: 120 pixels of text in a 120-pixel rectangle does not fit.
  return extent.cx < area.right - area.left;
}

}  // namespace

FormControls::~FormControls() {
  for (HFONT font : fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
  for (HFONT font : narrowed_fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
}

void FormControls::Make(HWND window, const TextHeightScale& scale) {
  HINSTANCE instance = Application->Instance();
  // The system's button face colour, as a class background brush takes it.
  RegisterWindowClass(instance, kPanelClass, PanelProc, nullptr, nullptr,
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // Slot = bold + 2 × underline, the same indexing FontFor uses.
  fonts_[0] = CreateWindowFont(false, false);
  fonts_[1] = CreateWindowFont(true, false);
  fonts_[2] = CreateWindowFont(false, true);
  fonts_[3] = CreateWindowFont(true, true);
  for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
    const LayoutControl& design = layout_.controls[i];
    const ControlClass made = ClassOf(design);
    // A parent must come earlier in the layout than its children, because its handle must already
    // be in controls_.
    HWND parent = design.parent < 0 ? window : controls_[static_cast<std::size_t>(design.parent)];
    const LayoutRect place = scale.Apply(design.rect);
    HWND control = CreateWindowExA(
        made.ex_style, made.window_class, design.text, made.style, place.left, place.top,
        place.width, place.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance, nullptr);
    if (control == nullptr) throw std::runtime_error(std::string("Cannot create ") + design.name);
    controls_.push_back(control);
    // narrowed_fonts_ grows with controls_, so FitText can index both by the same layout index.
    narrowed_fonts_.push_back(nullptr);
    // No redraw is asked for: the control was just made and has not been painted.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(design.flags)), FALSE);
    // An edit field has no length limit of its own: 0 lifts the system's default of 30,000
    // characters to the largest it allows.
    if (design.kind == ControlKind::kEdit) SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
    if (design.kind == ControlKind::kImage) {
      SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(Application->Icon()), 0);
    }
    // Sizing happens after the text and font are set, and SizeToText measures in the layout font.
    if (Has(design.flags, ControlFlag::kAutoSize)) SizeToText(control, design);
  }
  // The dialog manager walks the controls in their z-order: put the tab stops in tab order,
  // then the frames below everything, so that they draw under the labels they surround.
  for (HWND control : TabOrder()) {
    // Each stop is moved to the bottom in turn, so the earlier stops end up above: moving A, then
    // B, gives the order A above B.
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
    if (layout_.controls[i].kind == ControlKind::kBevel) {
      // Frames go below even the tab stops, so they sit at the bottom of the z-order.
      SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

HWND FormControls::Control(int index) const {
  // An index out of range gives null, not an error.
  return index >= 0 && static_cast<std::size_t>(index) < controls_.size()
             ? controls_[static_cast<std::size_t>(index)]
             : nullptr;
}

int FormControls::Index(HWND window) const {
  // Null and windows that are not this form's controls give -1.
  if (window == nullptr) return -1;
  const auto it = std::find(controls_.begin(), controls_.end(), window);
  return it == controls_.end() ? -1 : static_cast<int>(it - controls_.begin());
}

const LayoutControl* FormControls::DesignOf(HWND window) const {
  const int index = Index(window);
  return index < 0 ? nullptr : &layout_.controls[static_cast<std::size_t>(index)];
}

bool FormControls::IsKind(HWND window, ControlKind kind) const {
  const LayoutControl* design = DesignOf(window);
  return design != nullptr && design->kind == kind;
}

std::vector<HWND> FormControls::TabOrder() const {
  std::vector<std::pair<int, HWND>> stops;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (layout_.controls[i].tab_order >= 0)
      stops.emplace_back(layout_.controls[i].tab_order, controls_[i]);
  }
  // Stops are ordered by their tab_order values, not by their place in the layout.
  std::sort(stops.begin(), stops.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<HWND> order;
  for (const auto& stop : stops) order.push_back(stop.second);
  return order;
}

HFONT FormControls::FontFor(ControlFlag flags) const {
  // Bold and underline together give slot 1 + 2 = 3.
  return fonts_[(Has(flags, ControlFlag::kBold) ? 1 : 0) +
                (Has(flags, ControlFlag::kUnderline) ? 2 : 0)];
}

std::string FormControls::Text(HWND control) {
  const int length = GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(control, text.data(), length + 1);
  // The string is cut to the count actually copied, which can be less than the length first
  // reported.
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

void FormControls::SetCaption(HWND control, const std::string& text) {
  // An unchanged text returns early, skipping the resize and the refit.
  if (Text(control) == text) return;
  SetWindowTextA(control, text.c_str());
  const int index = Index(control);
  if (index < 0) return;
  const LayoutControl& design = layout_.controls[static_cast<std::size_t>(index)];
  if (Has(design.flags, ControlFlag::kAutoSize)) {
    SizeToText(control, design);
    // The parent is repainted with erasing, so the area a wider old caption covered is cleared.
    InvalidateRect(GetParent(control), nullptr, TRUE);
  }
  // A disabled edit field is refitted on every new text.
  if (design.kind == ControlKind::kEdit && Has(design.flags, ControlFlag::kDisabled)) {
    FitText(static_cast<std::size_t>(index));
  }
}

void FormControls::SizeToText(HWND label, const LayoutControl& design) {
  const std::string text = Text(label);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, FontFor(design.flags));
  RECT extent{0, 0, 0, 0};
  // DT_CALCRECT only measures; the label's window is then resized to that extent.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormControls::FitText(std::size_t index) {
  // A disabled field can be neither scrolled nor selected, so it shows only what fits: a text
  // wider than the field is drawn in its font made narrower, at the same height, step by step
  // until the whole of it fits, and in the field's own font again once that one suffices.
  // The narrowing asks for an outline font, which scales to any width.
  HWND field = controls_[index];
  HFONT own = FontFor(layout_.controls[index].flags);
  HFONT& narrowed = narrowed_fonts_[index];
  const std::string text = Text(field);
  // The field's own font is restored first, so each fit starts from it.
  SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
  if (!TextFits(field, text)) {
    LOGFONTA shape{};
    GetObjectA(own, sizeof shape, &shape);
    shape.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HDC dc = GetDC(field);
    HGDIOBJ old = SelectObject(dc, own);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    // With an average character width of 7, widths 6, 5, … 1 are tried, stopping at the first that
    // fits. If none fits, width 1 stays.
    for (LONG width = metrics.tmAveCharWidth - 1; width >= 1; --width) {
      shape.lfWidth = width;
      HFONT candidate = CreateFontIndirectA(&shape);
      if (candidate == nullptr) break;
      SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(candidate), FALSE);
      // The previous narrowed font is deleted only after the field holds the new one, so the field
      // never uses a deleted font.
      if (narrowed != nullptr) DeleteObject(narrowed);
      narrowed = candidate;
      if (TextFits(field, text)) break;
    }
  }
  // The field is repainted with whichever font it ends up with.
  InvalidateRect(field, nullptr, TRUE);
}

}  // namespace pavik::win32

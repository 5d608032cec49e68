#include "app/win32/shell/form.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/win32/shell/application.h"
#include "app/win32/shell/guard.h"
#include "app/win32/shell/window_class.h"

namespace pavik::win32 {

namespace {

constexpr int kFirstControlId = 100;
constexpr int kFirstMenuId = 1000;
constexpr char kPanelClass[] = "TPanel";

// A panel draws a raised bevel of one pixel on the face colour and hands what its controls
// tell it (clicks, focus changes, colours, owner drawing) to its form.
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

bool ModifierHeld(const MSG& message) {
  return message.message == WM_SYSKEYDOWN || GetKeyState(VK_SHIFT) < 0 ||
         GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

}  // namespace

TForm::TForm(const Layout& layout, FormStyle style) : layout_(layout), style_(style) {}

TForm::~TForm() {
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  for (HFONT font : fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
  for (HFONT font : narrowed_fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
}

void TForm::MakeHandle() {
  if (window_ != nullptr) return;
  HINSTANCE instance = Application->Instance();
  // The system's button face colour, as a class background brush takes it.
  const auto button_face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterWindowClass(instance, kPanelClass, PanelProc, nullptr, nullptr, button_face);
  RegisterWindowClass(instance, layout_.class_name, WindowProc, Application->Icon(),
                      Application->SmallIcon(), button_face);
  scale_ = ScaleForScreen();
  fonts_[0] = CreateWindowFont(false, false);
  fonts_[1] = CreateWindowFont(true, false);
  fonts_[2] = CreateWindowFont(false, true);
  fonts_[3] = CreateWindowFont(true, true);
  MakeMenu();

  const DWORD style = style_.style;
  RECT frame{0, 0, scale_.Apply(layout_.client_width), scale_.Apply(layout_.client_height)};
  AdjustWindowRectEx(&frame, style, menu_ != nullptr, 0);
  HWND window = CreateWindowExA(0, layout_.class_name, layout_.caption, style, layout_.left,
                                layout_.top, frame.right - frame.left, frame.bottom - frame.top,
                                Application->Handle(), menu_, instance, this);
  if (window == nullptr) throw std::runtime_error(std::string("Cannot create ") + layout_.name);
  MakeControls();
  if (style_.scrolls) UpdateScrollBars();
  Created();
}

void TForm::MakeMenu() {
  if (layout_.menu.empty()) return;
  menu_ = CreateMenu();
  std::vector<HMENU> popups(layout_.menu.size(), nullptr);
  for (std::size_t i = 0; i < layout_.menu.size(); ++i) {
    const LayoutMenuItem& item = layout_.menu[i];
    HMENU parent = item.popup < 0 ? menu_ : popups[static_cast<std::size_t>(item.popup)];
    if (item.opens) {
      popups[i] = CreatePopupMenu();
      AppendMenuA(parent, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popups[i]),
                  item.caption);
    } else {
      AppendMenuA(parent, MF_STRING, kFirstMenuId + i, item.caption);
    }
  }
}

void TForm::MakeControls() {
  HINSTANCE instance = Application->Instance();
  for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
    const LayoutControl& design = layout_.controls[i];
    const char* window_class = "STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    switch (design.kind) {
      case ControlKind::kPanel:
        window_class = kPanelClass;
        ex_style = WS_EX_CONTROLPARENT;
        break;
      case ControlKind::kBevel:
        style |= static_cast<DWORD>(SS_ETCHEDFRAME);
        break;
      case ControlKind::kLabel:
        style |= static_cast<DWORD>(
            SS_NOPREFIX | (Has(design.flags, ControlFlag::kCentred) ? SS_CENTER : SS_LEFT));
        break;
      case ControlKind::kImage:
        style |= static_cast<DWORD>(SS_ICON);
        break;
      case ControlKind::kEdit:
        window_class = "EDIT";
        style |= static_cast<DWORD>(ES_LEFT | ES_AUTOHSCROLL);
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::kButton:
        window_class = "BUTTON";
        style |= static_cast<DWORD>(BS_PUSHBUTTON | BS_NOTIFY);
        break;
      case ControlKind::kGlyphButton:
        window_class = "BUTTON";
        style |= static_cast<DWORD>(BS_OWNERDRAW);
        break;
    }
    if (design.tab_order >= 0) style |= WS_TABSTOP;
    if (Has(design.flags, ControlFlag::kDisabled)) style |= WS_DISABLED;
    HWND parent = design.parent < 0 ? window_ : controls_[static_cast<std::size_t>(design.parent)];
    const LayoutRect place = scale_.Apply(design.rect);
    HWND control = CreateWindowExA(
        ex_style, window_class, design.text, style, place.left, place.top, place.width,
        place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)),
        instance, nullptr);
    if (control == nullptr) throw std::runtime_error(std::string("Cannot create ") + design.name);
    controls_.push_back(control);
    narrowed_fonts_.push_back(nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(design.flags)), FALSE);
    // An edit field has no length limit of its own: 0 lifts the system's default of 30,000
    // characters to the largest it allows.
    if (design.kind == ControlKind::kEdit) SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
    if (design.kind == ControlKind::kImage) {
      SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(Application->Icon()), 0);
    }
    if (Has(design.flags, ControlFlag::kAutoSize)) SizeToText(control, design);
  }
  // The dialog manager walks the controls in their z-order: put the tab stops in tab order,
  // then the frames below everything, so that they draw under the labels they surround.
  for (HWND control : TabOrder()) {
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
    if (layout_.controls[i].kind == ControlKind::kBevel) {
      SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  const std::vector<HWND> tab_order = TabOrder();
  if (!tab_order.empty()) FocusControl(tab_order.front());
}

HFONT TForm::FontFor(ControlFlag flags) const {
  return fonts_[(Has(flags, ControlFlag::kBold) ? 1 : 0) +
                (Has(flags, ControlFlag::kUnderline) ? 2 : 0)];
}

void TForm::SizeToText(HWND label, const LayoutControl& design) {
  const int length = GetWindowTextLengthA(label);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(label, text.data(), length + 1);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, FontFor(design.flags));
  RECT extent{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), length, &extent, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetCaption(HWND control, const std::string& text) {
  const int length = GetWindowTextLengthA(control);
  std::string shown(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(control, shown.data(), length + 1);
  shown.resize(static_cast<std::size_t>(length));
  if (shown == text) return;
  SetWindowTextA(control, text.c_str());
  const auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  const auto index = static_cast<std::size_t>(it - controls_.begin());
  const LayoutControl& design = layout_.controls[index];
  if (Has(design.flags, ControlFlag::kAutoSize)) {
    SizeToText(control, design);
    InvalidateRect(GetParent(control), nullptr, TRUE);
  }
  if (design.kind == ControlKind::kEdit && Has(design.flags, ControlFlag::kDisabled)) {
    FitText(index);
  }
}

namespace {

// Whether the field's text, in the font it has now, fits its formatting rectangle whole.
bool TextFits(HWND field, const std::string& text) {
  RECT area{};
  SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  HDC dc = GetDC(field);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0)));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  return extent.cx < area.right - area.left;
}

}  // namespace

void TForm::FitText(std::size_t index) {
  // A disabled field can be neither scrolled nor selected, so it shows only what fits: a text
  // wider than the field is drawn in its font made narrower, at the same height, step by step
  // until the whole of it fits, and in the field's own font again once that one suffices.
  // The narrowing asks for an outline font, which scales to any width.
  HWND field = controls_[index];
  HFONT own = FontFor(layout_.controls[index].flags);
  HFONT& narrowed = narrowed_fonts_[index];
  const std::string text = Text(field);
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
    for (LONG width = metrics.tmAveCharWidth - 1; width >= 1; --width) {
      shape.lfWidth = width;
      HFONT candidate = CreateFontIndirectA(&shape);
      if (candidate == nullptr) break;
      SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(candidate), FALSE);
      if (narrowed != nullptr) DeleteObject(narrowed);
      narrowed = candidate;
      if (TextFits(field, text)) break;
    }
  }
  InvalidateRect(field, nullptr, TRUE);
}

std::string TForm::Text(HWND control) {
  const int length = GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

HWND TForm::Control(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < controls_.size()
             ? controls_[static_cast<std::size_t>(index)]
             : nullptr;
}

int TForm::ControlIndex(HWND window) const {
  if (window == nullptr) return -1;
  const auto it = std::find(controls_.begin(), controls_.end(), window);
  return it == controls_.end() ? -1 : static_cast<int>(it - controls_.begin());
}

std::vector<HWND> TForm::TabOrder() const {
  std::vector<std::pair<int, HWND>> stops;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (layout_.controls[i].tab_order >= 0)
      stops.emplace_back(layout_.controls[i].tab_order, controls_[i]);
  }
  std::sort(stops.begin(), stops.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<HWND> order;
  for (const auto& stop : stops) order.push_back(stop.second);
  return order;
}

void TForm::FocusControl(HWND control) {
  last_focus_ = control;
  if (GetActiveWindow() == window_) SetFocus(control);  // otherwise when it is activated
  char window_class[8] = {};
  GetClassNameA(control, window_class, sizeof window_class);
  if (lstrcmpiA(window_class, "EDIT") == 0) SendMessageA(control, EM_SETSEL, 0, -1);
}

void TForm::MoveFocus(HWND from, bool forward) {
  const std::vector<HWND> order = TabOrder();
  const auto it = std::find(order.begin(), order.end(), from);
  if (it == order.end()) return;
  const std::size_t count = order.size();
  std::size_t index = static_cast<std::size_t>(it - order.begin());
  for (std::size_t step = 1; step < count; ++step) {
    index = forward ? (index + 1) % count : (index + count - 1) % count;
    HWND next = order[index];
    if (IsWindowEnabled(next) && IsWindowVisible(next)) {
      FocusControl(next);
      return;
    }
  }
}

bool TForm::DialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  HWND control = message.hwnd;
  const WPARAM key = message.wParam;
  Guard([&] {
    const int index = ControlIndex(control);
    if (index >= 0) KeyDown(index, key);
  });
  char window_class[8] = {};
  GetClassNameA(control, window_class, sizeof window_class);
  const bool button = lstrcmpiA(window_class, "BUTTON") == 0;
  switch (key) {
    case VK_RETURN:
      if (button && !ModifierHeld(message) && IsWindowEnabled(control)) {
        SendMessageA(control, BM_CLICK, 0, 0);
      }
      return true;
    case VK_ESCAPE:
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (!button || message.message == WM_SYSKEYDOWN) return false;
      MoveFocus(control, key == VK_RIGHT || key == VK_DOWN);
      return true;
    case VK_TAB:
      if (message.message == WM_SYSKEYDOWN || GetKeyState(VK_CONTROL) < 0) return false;
      IsDialogMessageA(window_, const_cast<MSG*>(&message));
      return true;
    default:
      return false;
  }
}

SIZE TForm::ControlsExtent() const {
  SIZE extent{0, 0};
  for (const LayoutControl& design : layout_.controls) {
    if (design.parent >= 0) continue;
    const LayoutRect place = scale_.Apply(design.rect);
    extent.cx = std::max<LONG>(extent.cx, place.left + place.width);
    extent.cy = std::max<LONG>(extent.cy, place.top + place.height);
  }
  return extent;
}

void TForm::UpdateScrollBars() {
  // Decided on the whole client area, as if no bar were shown: a bar is needed when the
  // controls do not fit, and one bar can make the other needed by the room it takes.
  const SIZE extent = ControlsExtent();
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
  RECT client;
  GetClientRect(window_, &client);
  LONG width = client.right + ((style & WS_VSCROLL) != 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  LONG height = client.bottom + ((style & WS_HSCROLL) != 0 ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  bool horizontal = extent.cx > width;
  bool vertical = extent.cy > height;
  if (horizontal) height -= GetSystemMetrics(SM_CYHSCROLL);
  if (!vertical && extent.cy > height) vertical = true;
  if (vertical) width -= GetSystemMetrics(SM_CXVSCROLL);
  if (!horizontal && extent.cx > width) {
    horizontal = true;
    height -= GetSystemMetrics(SM_CYHSCROLL);
  }
  ShowScrollBar(window_, SB_HORZ, horizontal ? TRUE : FALSE);
  ShowScrollBar(window_, SB_VERT, vertical ? TRUE : FALSE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (horizontal) {
    info.nMax = extent.cx - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(width, 1));
    SetScrollInfo(window_, SB_HORZ, &info, TRUE);
  }
  if (vertical) {
    info.nMax = extent.cy - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(height, 1));
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
  }
  ScrollTo(SB_HORZ, horizontal ? scrolled_.x : 0);
  ScrollTo(SB_VERT, vertical ? scrolled_.y : 0);
}

void TForm::ScrollTo(int bar, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, bar, &info);
  const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  position = std::clamp(position, 0, last);
  LONG& current = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
  if ((style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) == 0) position = 0;
  const int delta = current - position;
  current = position;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window_, bar, &info, TRUE);
  if (delta != 0) {
    ScrollWindowEx(window_, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr,
                   nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    // The moved picture holds only what was on the screen before: after a scroll that comes
    // with a change of size (the window made large again) the controls' parts that were
    // outside it, and the ground under them, are drawn again in full.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  LRESULT result = 0;
  Guard([&] { result = form->Dispatch(message, wparam, lparam); });
  return result;
}

LRESULT TForm::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (IsControl(focus)) last_focus_ = focus;
      } else if (HIWORD(wparam) == 0) {
        HWND focus = last_focus_;
        if (focus == nullptr || !IsWindowEnabled(focus)) {
          const std::vector<HWND> order = TabOrder();
          focus = order.empty() ? window_ : order.front();
        }
        SetFocus(focus);
      }
      return 0;
    case WM_SETFOCUS:
      if (last_focus_ != nullptr && IsWindowEnabled(last_focus_)) SetFocus(last_focus_);
      return 0;
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lparam);
      if (control == nullptr) {
        const std::size_t item = static_cast<std::size_t>(LOWORD(wparam)) - kFirstMenuId;
        if (HIWORD(wparam) == 0 && item < layout_.menu.size()) MenuClick(static_cast<int>(item));
        return 0;
      }
      switch (HIWORD(wparam)) {
        case BN_CLICKED:
          if (IsControl(control)) Click(ControlIndex(control));
          break;
        case BN_SETFOCUS:
          SendMessageA(control, BM_SETSTYLE, BS_DEFPUSHBUTTON | BS_NOTIFY, TRUE);
          break;
        case BN_KILLFOCUS:
          SendMessageA(control, BM_SETSTYLE, BS_PUSHBUTTON | BS_NOTIFY, TRUE);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      HWND control = reinterpret_cast<HWND>(lparam);
      char window_class[8] = {};
      GetClassNameA(control, window_class, sizeof window_class);
      if (lstrcmpiA(window_class, "EDIT") == 0) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      const auto it = std::find(controls_.begin(), controls_.end(), control);
      const bool black =
          it != controls_.end() &&
          Has(layout_.controls[static_cast<std::size_t>(it - controls_.begin())].flags,
              ControlFlag::kBold);
      SetTextColor(dc, black ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SIZE:
      if (style_.scrolls && wparam != SIZE_MINIMIZED) UpdateScrollBars();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      GetScrollInfo(window_, bar, &info);
      int position = info.nPos;
      switch (LOWORD(wparam)) {
        case SB_LINEUP:
          position -= scale_.Apply(8);
          break;
        case SB_LINEDOWN:
          position += scale_.Apply(8);
          break;
        case SB_PAGEUP:
          position -= static_cast<int>(info.nPage);
          break;
        case SB_PAGEDOWN:
          position += static_cast<int>(info.nPage);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          position = info.nTrackPos;
          break;
        case SB_TOP:
          position = 0;
          break;
        case SB_BOTTOM:
          position = info.nMax;
          break;
        default:
          break;
      }
      ScrollTo(bar, position);
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_MINIMIZE && Application->MainForm() == this) {
        Application->Minimize();
        return 0;
      }
      if ((wparam & 0xFFF0) == SC_MAXIMIZE && (style_.style & WS_MAXIMIZEBOX) == 0) return 0;
      break;
    default:
      break;
  }
  return Message(message, wparam, lparam);
}

LRESULT TForm::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefaultMessage(message, wparam, lparam);
}

LRESULT TForm::DefaultMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;  // a form is hidden or ends the program, never destroyed here
  return DefWindowProcA(window_, message, wparam, lparam);
}

}  // namespace pavik::win32

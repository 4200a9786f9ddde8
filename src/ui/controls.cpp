/*
 * Wraps the system's button, static, combo box, progress and edit windows as controls and paints
 * them in the program's skin. Buttons and check boxes are drawn at their custom-draw notification,
 * labels, links, list rows, images and bevels as owner-drawn items, and the combo face, the
 * progress bar and the text fields' borders by window subclasses. User actions come back through
 * the container to OnCommand, which calls onClick or onChange. Sizes are kept in 96-DPI units,
 * while text is measured in pixels and rounded up to units. A Memo differs from the rest: its edit
 * window lies in a host window and may be replaced during its life.
 */
#include "ui/controls.h"

#include <commctrl.h>

#include <stdexcept>

#include "ui/layout_direction.h"
#include "ui/skin.h"
#include "ui/text_layout.h"

namespace tandu::ui {

namespace {

// One id serves all the subclasses here, because a subclass is known by its procedure and id
// together. Removing one needs the same pair.
constexpr UINT_PTR kSkinSubclassId = 0x7A5D;

// Collects the button's present look from its window at each paint, so no copy of the state has to
// be kept in step.
ButtonFace FaceOf(HWND wnd) {
  LRESULT state = SendMessageW(wnd, BM_GETSTATE, 0, 0);
  LRESULT cues = SendMessageW(wnd, WM_QUERYUISTATE, 0, 0);
  ButtonFace face{};
  face.hot = (state & BST_HOT) != 0;
  face.pressed = (state & BST_PUSHED) != 0;
  face.focused = GetFocus() == wnd && !(cues & UISF_HIDEFOCUS);
  face.disabled = !IsWindowEnabled(wnd);
  // The low four bits are a number for the button type, not flags, so they are compared as a
  // whole: a default push button is 1, and an automatic check box is 3, which also has the lowest
  // bit set.
  face.isDefault = (GetWindowLongW(wnd, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
  face.hidePrefix = (cues & UISF_HIDEACCEL) != 0;
  return face;
}

// The text fields' border: one line in the border colour, the accent colour while focused.
LRESULT CALLBACK FramedTextProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_NCPAINT) {
    // The default goes first, as it paints the scroll bars and the standard border; the skin's
    // line is then drawn over that border.
    LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
    const WindowDC dc(wnd, true);
    RECT rc;
    GetWindowRect(wnd, &rc);
    // The window dc starts at the window's corner, but the rectangle is in screen coordinates:
    // (300, 200, 500, 224) becomes (0, 0, 200, 24).
    OffsetRect(&rc, -rc.left, -rc.top);
    PaintFrame(dc.Get(), rc, GetFocus() == wnd ? Skin().accent : Skin().border);
    return r;
  }
  if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
    LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
    // A focus change does not repaint the border by itself. Declaring the frame changed, with
    // position, size and order kept, brings a new WM_NCPAINT with the right colour.
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return r;
  }
  // The subclass must be off before the window is gone; the message still goes on to the
  // procedures below.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(wnd, FramedTextProc, kSkinSubclassId);
  return DefSubclassProc(wnd, msg, wp, lp);
}

}  // namespace

// ---- Panel and PageControl -------------------------------------------------------------------

Panel::Panel(Container& parent, int id)
    : Control(parent, id, (RegisterClasses(), kPanelWindowClass), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT) {
  // WindowProc reads this value back as a Container*, so the pointer is converted before it is
  // stored: a panel is also a Control, and its two base parts have different addresses. The window
  // class is registered within the base's argument list because Control's constructor already
  // creates the window.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Container*>(this)));
}

Panel::~Panel() {
  // Control's destructor destroys the window after the panel's own part is gone. With the user
  // data cleared, the messages of that destruction no longer reach this object.
  if (IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

// Handles the panel's own font and its contents; the panel's window itself is placed by its
// parent's Relayout.
void Panel::ApplyDpi() {
  Control::ApplyDpi();
  Relayout();
}

PageControl::PageControl(Container& parent, int id) : Panel(parent, id) {}

// The page is owned by the container's list, and pages_ only points to it. It takes the size the
// page control has at this moment, and the first page added is the one that shows.
Panel& PageControl::AddPage() {
  Panel& page = Add<Panel>();
  page.SetBounds(0, 0, Width(), Height());
  page.SetVisible(pages_.empty());
  pages_.push_back(&page);
  return page;
}

// An index out of range changes nothing. The other pages are hidden before the chosen one is
// shown, so two are not visible at once.
void PageControl::SetActivePage(int index) {
  if (index < 0 || index >= PageCount()) return;
  for (int i = 0; i < PageCount(); ++i) {
    if (i != index) pages_[static_cast<size_t>(i)]->SetVisible(false);
  }
  pages_[static_cast<size_t>(index)]->SetVisible(true);
}

void PageControl::ApplyDpi() {
  // The pages are refitted to the present size without placing them yet; the Relayout inside
  // Panel::ApplyDpi does that once for each.
  for (Panel* page : pages_) page->bounds_ = {0, 0, Width(), Height()};
  Panel::ApplyDpi();
}

// ---- Button ----------------------------------------------------------------------------------

Button::Button(Container& parent, const std::wstring& caption, int modalResult, int id)
    : Control(parent, id, WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON), modalResult_(modalResult) {
  SetText(caption);
}

void Button::SetGlyph(std::optional<Glyph> glyph) {
  glyph_ = glyph;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Button::SetGlyphOnly(bool glyphOnly) {
  glyphOnly_ = glyphOnly;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Button::SetDefault(bool isDefault) {
  // Changes the button type in the window's style, which is where FaceOf looks for the default
  // button when painting.
  SendMessageW(hwnd_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// The system answers with the same BN_CLICKED a real click sends, so onClick and the modal result
// both follow through OnCommand.
void Button::Click() { SendMessageW(hwnd_, BM_CLICK, 0, 0); }

// Gives the width in units. At 96 DPI a caption 57 pixels wide with no glyph needs 57 + 2 * 10 =
// 77.
int Button::IdealWidth() const {
  constexpr int kPadding = 10;  // units each side of the caption
  const std::wstring text = Text();
  const WindowDC dc(hwnd_);
  const SIZE size = MeasureTextRuns(dc.Get(), Fonts(), Fonts().Normal(), text, kTextPrefix);
  const int glyph = glyph_ ? SkinMetrics::kButtonGlyph + SkinMetrics::kGlyphGap : 0;
  return Scale().UnitsCeil(size.cx) + glyph + 2 * kPadding;
}

bool Button::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  // The handler runs before the form is asked to close, so it still works with an open form. It
  // must not destroy this button, because modalResult_ is read afterwards.
  if (onClick) onClick();
  if (modalResult_ != mrNone) parent_.CloseOwnerForm(modalResult_);
  return true;
}

bool Button::OnNotify(NMHDR* hdr, LRESULT& result) {
  if (hdr->code != NM_CUSTOMDRAW) return false;
  auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
  // The whole button is painted at this first stage, and CDRF_SKIPDEFAULT then keeps the system
  // from drawing its own over it.
  if (cd->dwDrawStage != CDDS_PREPAINT) return false;
  const Glyph* glyph = glyph_ ? &*glyph_ : nullptr;
  SelectedObject font(cd->hdc, Fonts().Normal());
  PaintButton(cd->hdc, cd->rc, ShownCaption(), FaceOf(hwnd_), glyph, Scale(), Fonts());
  result = CDRF_SKIPDEFAULT;
  return true;
}

// ---- CheckBox --------------------------------------------------------------------------------

CheckBox::CheckBox(Container& parent, const std::wstring& caption, int id)
    : Control(parent, id, WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX) {
  SetText(caption);
}

bool CheckBox::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// Setting the mark from code sends no BN_CLICKED, so onClick does not run.
void CheckBox::SetChecked(bool checked) { SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

// An automatic check box has switched its mark before this arrives, so Checked() inside onClick
// gives the new state.
bool CheckBox::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  InvalidateRect(hwnd_, nullptr, TRUE);
  if (onClick) onClick();
  return true;
}

bool CheckBox::OnNotify(NMHDR* hdr, LRESULT& result) {
  if (hdr->code != NM_CUSTOMDRAW) return false;
  auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
  if (cd->dwDrawStage != CDDS_PREPAINT) return false;
  SelectedObject font(cd->hdc, Fonts().Normal());
  ButtonFace face = FaceOf(hwnd_);
  face.isDefault = false;
  PaintCheckBox(cd->hdc, cd->rc, Text(), Checked(), face, Scale(), Fonts());
  result = CDRF_SKIPDEFAULT;
  return true;
}

// ---- Label -----------------------------------------------------------------------------------

Label::Label(Container& parent, const std::wstring& text, int id)
    : Control(parent, id, WC_STATICW, WS_VISIBLE | SS_NOPREFIX | SS_OWNERDRAW) {
  SetText(text);
}

// The title font wins when a label is both title and bold.
HFONT Label::CurrentFont() const { return title_ ? Fonts().Title() : bold_ ? Fonts().Bold() : Fonts().Normal(); }

unsigned Label::LayoutFlags() const {
  // A mirrored label reads right to left: its lines start at the right and its runs follow the
  // bidirectional order of an Arabic paragraph.
  const bool mirrored = (GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  return (wordWrap_ ? kTextWrap : 0) | (mirrored ? kTextRtl : 0);
}

SIZE Label::Measure(int wrapWidthPx) const {
  const WindowDC dc(hwnd_);
  const SIZE size = MeasureTextRuns(dc.Get(), Fonts(), CurrentFont(), Text(), LayoutFlags(), wrapWidthPx);
  return size;
}

bool Label::OnDrawItem(DRAWITEMSTRUCT* item) {
  // The container's picture is painted first, so a label on a banner shows the banner behind its
  // text. A colour of the label's own counts only while it is enabled.
  parent_.PaintBehind(hwnd_, item->hDC, item->rcItem);
  ::SetTextColor(item->hDC, !IsWindowEnabled(hwnd_) ? Skin().textDisabled
                            : color_ != CLR_INVALID ? color_
                                                    : Skin().text);
  SelectedObject font(item->hDC, CurrentFont());
  TextLayout(item->hDC, Fonts(), CurrentFont(), Text(), LayoutFlags()).Draw(item->rcItem);
  return true;
}

// The width is kept at 1 or more because a label without bounds has width 0, and 0 is what Fit
// passes for text that does not wrap.
int Label::TextHeightAtWidth() const { return Scale().UnitsCeil(Measure(std::max(1, Scale().Px(Width()))).cy); }

// Brings the bounds in line with the text, with left and top kept. A wrapping label keeps its
// width and gets a new height; any other gets both from the text. Rounding up to units keeps the
// last pixels from being cut. Without auto size the bounds stay, and the label is just placed and
// repainted.
void Label::Fit() {
  if (autoSize_) {
    if (wordWrap_) {
      bounds_.bottom = bounds_.top + TextHeightAtWidth();
    } else {
      SIZE px = Measure(0);
      bounds_.right = bounds_.left + Scale().UnitsCeil(px.cx);
      bounds_.bottom = bounds_.top + Scale().UnitsCeil(px.cy);
    }
  }
  Place();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Fit();
}

void Label::SetWordWrap(bool wrap) {
  // A wrapped line breaks where its script allows (text_layout.h); a run longer than the line
  // with no such place breaks where it reaches the edge instead of being cut.
  wordWrap_ = wrap;
  Fit();
}

void Label::SetBold(bool bold) {
  bold_ = bold;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), TRUE);
  Fit();
}

void Label::SetTitle(bool title) {
  title_ = title;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), TRUE);
  Fit();
}

// Unlike Control::SetText, this takes the label's own font, normal, bold or title, and measures
// again, as do the other setters that change the text's size.
void Label::SetText(const std::wstring& text) {
  SetWindowTextW(hwnd_, text.c_str());
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), TRUE);
  Fit();
}

// The text is measured again at the new scale, since its width in pixels need not grow exactly
// with the scale.
void Label::ApplyDpi() {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), TRUE);
  Fit();
}

// ---- LinkLabel -------------------------------------------------------------------------------

LinkLabel::LinkLabel(Container& parent, const std::wstring& markup, int id)
    : Control(parent, id, WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW) {
  // The link is an owner-drawn button, which gives it focus, keyboard clicks and BN_CLICKED; the
  // subclass adds the hand cursor.
  SetWindowSubclass(hwnd_, HandProc, kSkinSubclassId, 0);
  SetText(markup);
}

// Splits the markup into the text shown and the first link address. "See ", a tag with
// href="help", "page" and an end tag give the text "See page" and the address "help". Tags are
// dropped whatever their name, the addresses of later links are ignored, and the whole text acts
// as one link.
void LinkLabel::SetText(const std::wstring& markup) {
  std::wstring shown;
  href_.clear();
  for (size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] != L'<') {
      shown += markup[i];
      continue;
    }
    const size_t close = markup.find(L'>', i);
    if (close == std::wstring::npos) {
      // A "<" with no ">" after it starts no tag, so the rest is shown as it stands.
      shown += markup.substr(i);
      break;
    }
    const std::wstring tag = markup.substr(i, close - i);
    const size_t href = tag.find(L"href=\"");
    if (href_.empty() && href != std::wstring::npos) {
      // The 6 is the length of the searched text up to and including its quote. Found at 3, the
      // address starts at 9, and a closing quote at 13 leaves 4 characters. With no closing quote
      // the rest of the tag is taken.
      const size_t from = href + 6, to = tag.find(L'"', from);
      href_ = tag.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
    }
    // The loop's own step then moves past the ">".
    i = close;
  }
  // The caption is the link's name for screen readers; "&" is no access key here.
  std::wstring caption;
  for (wchar_t c : shown) caption += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
  SetWindowTextW(hwnd_, caption.c_str());
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().Normal()), FALSE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// SetText doubled the ampersands in the caption, so measuring and drawing both need the prefix
// flag to treat a pair as one. Sharing these flags keeps the measured size and the drawn text in
// agreement.
unsigned LinkLabel::LayoutFlags() const {
  const bool mirrored = (GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  return kTextPrefix | kTextHidePrefix | kTextUnderline | kTextVCenter | (mirrored ? kTextRtl : 0);
}

// Adds the focus frame's room on all four sides: text of 80 by 15 pixels at 96 DPI gives 84 by 19
// units.
SIZE LinkLabel::IdealSize() const {
  const WindowDC dc(hwnd_);
  const SIZE px = MeasureTextRuns(dc.Get(), Fonts(), Fonts().Normal(), Text(), LayoutFlags());
  constexpr int kFocusRoom = 2;  // units each side for the focus frame
  return {Scale().UnitsCeil(px.cx) + 2 * kFocusRoom, Scale().UnitsCeil(px.cy) + 2 * kFocusRoom};
}

bool LinkLabel::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  // The address is empty when the markup held no link, so the handler has to expect that.
  if (onClick) onClick(href_);
  return true;
}

bool LinkLabel::OnDrawItem(DRAWITEMSTRUCT* item) {
  parent_.PaintBehind(hwnd_, item->hDC, item->rcItem);
  ::SetTextColor(item->hDC, IsWindowEnabled(hwnd_) ? Skin().link : Skin().textDisabled);
  SelectedObject font(item->hDC, Fonts().Normal());
  RECT text = item->rcItem;
  // The same 2 units at each side that IdealSize adds, so the text stays clear of the focus frame.
  const int room = Scale().Px(2);
  InflateRect(&text, -room, 0);
  TextLayout(item->hDC, Fonts(), Fonts().Normal(), Text(), LayoutFlags()).Draw(text);
  // The system sets ODS_NOFOCUSRECT while the keyboard cues are hidden, and then no frame is
  // drawn.
  if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
    RECT frame = item->rcItem;
    ::SetTextColor(item->hDC, Skin().text);
    DrawFocusRect(item->hDC, &frame);
  }
  return true;
}

LRESULT CALLBACK LinkLabel::HandProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_SETCURSOR && LOWORD(lp) == HTCLIENT) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    // TRUE ends the handling here; otherwise the default would set the arrow again.
    return TRUE;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(wnd, HandProc, kSkinSubclassId);
  return DefSubclassProc(wnd, msg, wp, lp);
}

// ---- ComboList -------------------------------------------------------------------------------

ComboList::ComboList(Container& parent, int id)
    : Control(parent, id, WC_COMBOBOXW,
              WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS) {
  // The object's address travels as the subclass's data, which is how the static FaceProc reaches
  // it.
  SetWindowSubclass(hwnd_, FaceProc, kSkinSubclassId, reinterpret_cast<DWORD_PTR>(this));
  ApplyDpi();
}

// A combo box takes the height of its open list as part of its window height. The bounds describe
// the closed face, so the list's share is added when the window is placed.
int ComboList::ExtraHeightPx() const { return Scale().Px(kDropDownHeight); }

void ComboList::AddItem(const std::wstring& text) {
  SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ComboList::Count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
// Answers -1 when nothing is selected.
int ComboList::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

// Selecting from code sends no CBN_SELCHANGE, so onChange does not run. An index of -1 clears the
// selection.
void ComboList::SetItemIndex(int index) {
  SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool ComboList::DroppedDown() const { return SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

std::wstring ComboList::ItemText(int index) const {
  LRESULT n = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == CB_ERR) return {};
  // The length leaves out the terminator, which the system writes too, hence the extra place. An
  // index outside the list gives an empty text.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
  return text;
}

bool ComboList::OnCommand(WORD code) {
  // This also arrives when the arrow keys move through the open list, so onChange may run before
  // the list closes; DroppedDown tells the two cases apart.
  if (code == CBN_SELCHANGE) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    if (onChange) onChange();
    return true;
  }
  // These change how the face looks, so it is repainted, but the message still counts as not
  // handled.
  if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS || code == CBN_CLOSEUP) InvalidateRect(hwnd_, nullptr, TRUE);
  return false;
}

bool ComboList::OnDrawItem(DRAWITEMSTRUCT* item) {
  const SkinPalette& s = Skin();
  if (item->itemState & ODS_COMBOBOXEDIT) return true;  // the face is painted by PaintFace
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(item->hDC, &item->rcItem, SkinBrush(selected ? s.accent : s.window));
  // The system passes -1 when there is no item to draw, as in an empty list; the background is
  // enough then.
  if (item->itemID == static_cast<UINT>(-1)) return true;
  std::wstring text = ItemText(static_cast<int>(item->itemID));
  // Each row gets a font that suits its own text, so one list can hold several scripts.
  SelectedObject font(item->hDC, Fonts().ForText(text));
  SetBkMode(item->hDC, TRANSPARENT);
  ::SetTextColor(item->hDC, selected ? s.accentText : s.text);
  RECT rc = item->rcItem;
  rc.left += Scale().Px(8);
  DrawTextW(item->hDC, text.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  return true;
}

// Paints the closed box. PaintListFace draws the frame and answers where the text goes; with
// nothing selected only the frame is shown.
void ComboList::PaintFace(HDC dc) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  ButtonFace face{};
  face.focused = GetFocus() == hwnd_;
  face.disabled = !IsWindowEnabled(hwnd_);
  RECT itemRc = PaintListFace(dc, rc, face, Scale());
  int index = ItemIndex();
  if (index < 0) return;
  std::wstring text = ItemText(index);
  SelectedObject font(dc, Fonts().ForText(text));
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, face.disabled ? Skin().textDisabled : Skin().text);
  DrawTextW(dc, text.c_str(), -1, &itemRc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

LRESULT CALLBACK ComboList::FaceProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<ComboList*>(data);
  switch (msg) {
    case WM_PAINT: {
      // The face is painted here in full and the default is not called, since it would draw the
      // system's look over it.
      const PaintDC dc(wnd);
      self->PaintFace(dc.Get());
      return 0;
    }
    // Claims the erasing without doing it, so the face does not flash before it is painted.
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: RemoveWindowSubclass(wnd, FaceProc, kSkinSubclassId); break;
    default: break;
  }
  return DefSubclassProc(wnd, msg, wp, lp);
}

void ComboList::ApplyDpi() {
  Control::ApplyDpi();
  // The face's height follows the bounds; the list's rows are a little taller than the text.
  int face = Scale().Px(std::max(Height(), 20)) - 6;
  // Index -1 means the face and 0 the rows, which share one height. At 96 DPI a height of 26 units
  // gives a face of 26 - 6 = 20 pixels; before the bounds are set the lower limit applies, 20 - 6
  // = 14.
  SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), face);
  SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, Scale().Px(20));
}

// ---- ProgressBar -----------------------------------------------------------------------------

ProgressBar::ProgressBar(Container& parent, int id) : Control(parent, id, PROGRESS_CLASSW, WS_VISIBLE | PBS_SMOOTH) {
  SetWindowSubclass(hwnd_, PaintProc, kSkinSubclassId, 0);
}

void ProgressBar::SetRange(int minimum, int maximum) { SendMessageW(hwnd_, PBM_SETRANGE32, minimum, maximum); }
void ProgressBar::SetPosition(int position) { SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(position), 0); }
void ProgressBar::SetStep(int step) { SendMessageW(hwnd_, PBM_SETSTEP, static_cast<WPARAM>(step), 0); }
// The system's bar starts again from the minimum when a step goes past the maximum.
void ProgressBar::StepIt() { SendMessageW(hwnd_, PBM_STEPIT, 0, 0); }
int ProgressBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
int ProgressBar::Maximum() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, FALSE, 0)); }

// Range and position stay in the system control, which asks for a repaint when they change; only
// the drawing is replaced, reading both back each time.
LRESULT CALLBACK ProgressBar::PaintProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_PAINT: {
      const PaintDC dc(wnd);
      RECT rc;
      GetClientRect(wnd, &rc);
      PBRANGE range{};
      SendMessageW(wnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
      PaintProgress(dc.Get(), rc, static_cast<int>(SendMessageW(wnd, PBM_GETPOS, 0, 0)), range.iLow, range.iHigh);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: RemoveWindowSubclass(wnd, PaintProc, kSkinSubclassId); break;
    default: break;
  }
  return DefSubclassProc(wnd, msg, wp, lp);
}

// ---- Edit ------------------------------------------------------------------------------------

Edit::Edit(Container& parent, bool readOnly, int id)
    : Control(parent, id, WC_EDITW,
              WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0)) {
  SetWindowSubclass(hwnd_, FramedTextProc, kSkinSubclassId, 0);
}

// Done here because the window still exists; Control's destructor destroys it next.
Edit::~Edit() { SetKeepsLeftToRight(hwnd_, false); }

void Edit::SetLeftToRight() { SetKeepsLeftToRight(hwnd_, true); }

// The limit holds for what the user types or pastes. SetText can still put in a longer text.
void Edit::SetMaxLength(int characters) { SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(characters), 0); }

bool Edit::OnCommand(WORD code) {
  // A single-line edit sends this for SetText as well as for typing, so a handler that sets this
  // edit's text is called again from within itself.
  if (code != EN_CHANGE) return false;
  if (onChange) onChange();
  return true;
}

// A read-only or disabled edit asks for its colours as a static control does. The container passes
// both kinds of request here, so the field keeps its own background in every state.
HBRUSH Edit::OnCtlColor(HDC dc) {
  SetBkColor(dc, Skin().window);
  ::SetTextColor(dc, IsWindowEnabled(hwnd_) ? Skin().text : Skin().textDisabled);
  return SkinBrush(Skin().window);
}

// ---- Memo ------------------------------------------------------------------------------------

namespace {
// Without ES_AUTOHSCROLL long lines wrap, so the line numbers Memo works with count lines as
// displayed.
constexpr DWORD kMemoStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
constexpr DWORD kMemoRtlExStyle = WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
constexpr wchar_t kMemoHostClass[] = L"TanduMemoHost";

void RegisterMemoHost(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kMemoHostClass;
  // The flag is set only on success, so a failed registration is tried again for the next memo.
  registered = RegisterClassExW(&wc) != 0;
}
}  // namespace

// The edit reports to its parent window, which is the host and not the container. The host passes
// these messages on unchanged, with the edit's handle inside, so the container finds the Memo by
// it, and the reply, such as a colour brush, goes back to the edit.
LRESULT CALLBACK Memo::HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CLOSE:
      if (HWND parent = GetParent(wnd)) return SendMessageW(parent, msg, wp, lp);
      return 0;
    case WM_SETFOCUS:
      // The host has nothing to do with the focus itself, so it gives it to the edit.
      if (HWND edit = GetWindow(wnd, GW_CHILD)) SetFocus(edit);
      return 0;
    case WM_ERASEBKGND: return 1;  // the edit covers the host
    default: break;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

// The base constructor makes an edit directly in the container. The host is then created next to
// it, and SetDirection replaces that first edit with one inside the host.
Memo::Memo(Container& parent, int id) : Control(parent, id, WC_EDITW, kMemoStyle) {
  RegisterMemoHost(HostProc);
  host_ = CreateWindowExW(WS_EX_CONTROLPARENT, kMemoHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                          parent.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!host_) {
    // Memo's destructor does not run when its constructor throws. Control's does, and finds no
    // window left to destroy.
    DestroyWindow(hwnd_);
    throw std::runtime_error("CreateWindowEx failed for the log's host");
  }
  SetKeepsLeftToRight(host_, true);
  // The host takes the place of the window made above in the Tab order; the edit is made in it.
  SetWindowPos(host_, hwnd_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetDirection(RightToLeftLayout());
}

// A right-to-left log is an unmirrored edit control in right-to-left reading order, aligned right
// with its scroll bar on the left: a mirrored one shows the runs of a line's file name reversed
// ("xml .korean\Language"). Its host is unmirrored too: Wine lays out an unmirrored window
// directly inside a mirrored one with its left scroll bar in the parent's mirrored coordinates
// (the client area on the wrong side, the bar outside the window). The edit control takes its
// reading order and alignment only at its creation, so the window is made again in the new
// direction, with its text and font.
void Memo::SetDirection(bool rightToLeft) {
  // Text, visibility and font are read first, because they go with the old window.
  const std::wstring text = Text();
  const bool visible = Visible();
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  // The new edit is made before the old one is destroyed, so a failure loses nothing. It is
  // created hidden and appears once it is filled and placed.
  HWND made = CreateWindowExW(rightToLeft ? kMemoRtlExStyle : 0, WC_EDITW, L"",
                              (kMemoStyle & ~WS_VISIBLE) | (rightToLeft ? ES_RIGHT : 0), 0, 0, 0, 0, host_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
  if (!made) return;  // the log keeps its window as it is
  HWND old = hwnd_;
  SetKeepsLeftToRight(old, false);
  DestroyWindow(old);
  hwnd_ = made;
  SetKeepsLeftToRight(hwnd_, true);
  SetWindowSubclass(hwnd_, FramedTextProc, kSkinSubclassId, 0);
  SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);  // every line is kept
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowTextW(hwnd_, text.c_str());
  Place();
  // The base version is called on purpose: the host's visibility has not changed, only the new
  // edit has to match the old one.
  Control::SetVisible(visible);
  const int end = GetWindowTextLengthW(hwnd_);
  // Scrolls to the end, where a log is normally read; KeepLineInView then goes back up if a line
  // is to stay in view.
  SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
  KeepLineInView();
}

// The host takes the bounds, and the edit fills it from its corner.
void Memo::Place() {
  RECT px = Scale().Px(bounds_);
  SetWindowPos(host_, nullptr, px.left, px.top, px.right - px.left, px.bottom - px.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(hwnd_, nullptr, 0, 0, px.right - px.left, px.bottom - px.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Memo::SetVisible(bool visible) {
  // The focus leaves a log that hides the way it leaves any control (the code hiding it places it).
  ShowWindow(host_, visible ? SW_SHOWNA : SW_HIDE);
  // The edit's own style bit is kept in step with the host's, because Visible() reads it.
  Control::SetVisible(visible);
}

// Rebuilds the edit only when the layout direction differs from the one it was made with. The
// fonts come after that, so a new window does not keep the old scale's font.
void Memo::ApplyDpi() {
  const bool rightToLeft = (GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
  if (rightToLeft != RightToLeftLayout()) SetDirection(RightToLeftLayout());
  Control::ApplyDpi();
}

Memo::~Memo() {
  SetKeepsLeftToRight(hwnd_, false);
  SetKeepsLeftToRight(host_, false);
  // Control's destructor then finds its window already gone.
  DestroyWindow(host_);  // and the edit inside it
}

// The line break goes in front of each line but the first, so the log does not end in an empty
// line: "a" and then "b" give "a", a break and "b".
void Memo::AppendLine(const std::wstring& line, bool keepInView) {
  int end = GetWindowTextLengthW(hwnd_);
  std::wstring text = (end > 0 ? L"\r\n" : L"") + line;
  // A line in another script switches the whole log to a face that shows it.
  HFONT current = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  // The change is made from the normal font only. Once switched, the log keeps its face for later
  // lines until ApplyDpi chooses again from the whole text.
  if (current == Fonts().Normal() && Fonts().ForText(line) != current) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().ForText(line)), TRUE);
  }
  // An empty selection at the end makes the replacement an insertion there, and the log's earlier
  // text is not sent again.
  SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  // Lines count from 0, so the last of three is 2. If the new text wraps, this is its last
  // displayed line.
  if (keepInView) keptLine_ = static_cast<int>(SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0)) - 1;
  KeepLineInView();
}

void Memo::KeepLineInView() {
  if (keptLine_ < 0) return;
  // The caret waits at the kept line's start too, so the focus and the keys start from there.
  const LRESULT start = SendMessageW(hwnd_, EM_LINEINDEX, static_cast<WPARAM>(keptLine_), 0);
  // A negative start means the edit has no such line, and the caret stays where it is.
  if (start >= 0) SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), start);
  const int first = static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (keptLine_ < first) SendMessageW(hwnd_, EM_LINESCROLL, 0, keptLine_ - first);
}

void Memo::Clear() {
  // The number belongs to the old text; kept, it would hold the next log at an unrelated line.
  keptLine_ = -1;
  SetWindowTextW(hwnd_, L"");
}

HBRUSH Memo::OnCtlColor(HDC dc) {
  SetBkColor(dc, Skin().window);
  ::SetTextColor(dc, Skin().text);
  return SkinBrush(Skin().window);
}

// ---- Image and Bevel -------------------------------------------------------------------------

Image::Image(Container& parent, int id) : Control(parent, id, WC_STATICW, WS_VISIBLE | SS_OWNERDRAW) {}

// Wraps the glyph in a painter, so it is rendered at the size the control has at each paint and
// stays sharp after a change of scale. No glyph removes the painter.
void Image::SetGlyph(std::optional<Glyph> glyph) {
  if (!glyph) {
    SetPainter(nullptr);
    return;
  }
  // Copied so that the painter holds its own glyph, as the parameter is gone when this returns.
  Glyph g = *glyph;
  SetPainter([g](HDC dc, const RECT& rc, const DpiScale&) {
    // The glyph is square, so the shorter side decides: an area of 48 by 32 gives 32, drawn from
    // the top left corner.
    int size = std::min(rc.right - rc.left, rc.bottom - rc.top);
    DrawAlphaBitmap(dc, rc.left, rc.top, RenderGlyph(g, size));
  });
}

void Image::SetPainter(std::function<void(HDC, const RECT&, const DpiScale&)> painter) {
  painter_ = std::move(painter);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Image::OnDrawItem(DRAWITEMSTRUCT* item) {
  // Fills with the container's background colour, not with its painter's picture as a label does.
  FillRect(item->hDC, &item->rcItem, SkinBrush(parent_.Background()));
  if (painter_) painter_(item->hDC, item->rcItem, Scale());
  return true;
}

Bevel::Bevel(Container& parent, int id) : Control(parent, id, WC_STATICW, WS_VISIBLE | SS_OWNERDRAW) {}

bool Bevel::OnDrawItem(DRAWITEMSTRUCT* item) {
  PaintBevel(item->hDC, item->rcItem, Scale());
  return true;
}

}  // namespace tandu::ui

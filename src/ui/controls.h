// The native controls of Common Controls 6, each a thin class over one child window, with the
// skin painting over it (custom draw, owner draw, WM_CTLCOLOR*, a paint subclass): keyboard,
// focus and accessibility stay the system's. Create them with Container::Add<T>(...)
// (container.h). Panels and the PageControl group controls inside a form.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/container.h"
#include "ui/glyphs.h"

namespace tandu::ui {

class Panel : public Control, public Container {
 public:
  Panel(Container& parent, int id = 0);
  // The window stops reaching the container before its controls go (their windows tell the
  // panel as they close).
  ~Panel() override;
  HWND Handle() const override { return Control::Handle(); }
  Form& OwnerForm() override { return Control::Parent().OwnerForm(); }
  const DpiScale& Scale() const override { return Control::Parent().Scale(); }
  FontSet& Fonts() override { return Control::Parent().Fonts(); }
  void CloseOwnerForm(int result) override { Control::Parent().CloseOwnerForm(result); }

 protected:
  void ApplyDpi() override;
};

// Pages stacked in one place with no tabs; one is shown at a time.
class PageControl : public Panel {
 public:
  explicit PageControl(Container& parent, int id = 0);
  // A new page filling the control; pages keep the order they are added in.
  Panel& AddPage();
  int PageCount() const { return static_cast<int>(pages_.size()); }
  Panel& Page(int index) const { return *pages_.at(static_cast<size_t>(index)); }
  void SetActivePage(int index);

 protected:
  void ApplyDpi() override;

 private:
  std::vector<Panel*> pages_;
};

class Button : public Control {
 public:
  Button(Container& parent, const std::wstring& caption, int modalResult = mrNone, int id = 0);
  // Runs on a click (mouse, Space, Enter as default, Escape as cancel, BM_CLICK); then the
  // button's modal result, if any, closes the form.
  std::function<void()> onClick;
  // A glyph beside the caption (drawn at the skin's glyph size), or none.
  void SetGlyph(std::optional<Glyph> glyph);
  // Shows the glyph alone: the caption stays the button's text (its name for screen readers) but
  // is not drawn.
  void SetGlyphOnly(bool glyphOnly);
  void SetDefault(bool isDefault);
  void Click();
  // The width in units that shows the caption (and glyph) whole with the skin's padding.
  int IdealWidth() const;

 protected:
  bool OnCommand(WORD code) override;
  bool OnNotify(NMHDR* hdr, LRESULT& result) override;

 private:
  std::wstring ShownCaption() const { return glyphOnly_ ? std::wstring() : Text(); }

  int modalResult_;
  std::optional<Glyph> glyph_;
  bool glyphOnly_ = false;
};

class CheckBox : public Control {
 public:
  CheckBox(Container& parent, const std::wstring& caption, int id = 0);
  bool Checked() const;
  void SetChecked(bool checked);
  std::function<void()> onClick;

 protected:
  bool OnCommand(WORD code) override;
  bool OnNotify(NMHDR* hdr, LRESULT& result) override;
};

// Text drawn by the skin in runs (text_layout.h): each script in a face that has it.
class Label : public Control {
 public:
  Label(Container& parent, const std::wstring& text, int id = 0);
  // Auto size (default on): the label's size follows its text (wrapped at its width when word
  // wrap is on, else one line per line break).
  void SetAutoSize(bool autoSize);
  void SetWordWrap(bool wrap);
  void SetBold(bool bold);
  // The title font (bigger, bold) instead of the normal one.
  void SetTitle(bool title);
  void SetTextColor(COLORREF color) {
    color_ = color;
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetText(const std::wstring& text) override;
  // The height the text needs at the label's width, in units.
  int TextHeightAtWidth() const;
  void SetBounds(int left, int top, int width, int height) {
    Control::SetBounds(left, top, width, height);
    Fit();
  }
  // The label's base font (normal, bold or title; runs in other scripts take a fallback face of
  // its size and weight) and the text_layout.h flags it is measured and drawn with.
  HFONT CurrentFont() const;
  unsigned LayoutFlags() const;

 protected:
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;
  void ApplyDpi() override;

 private:
  void Fit();
  SIZE Measure(int wrapWidthPx) const;

  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool bold_ = false;
  bool title_ = false;
  COLORREF color_ = CLR_INVALID;
};

// A link drawn by the skin: its text in runs (text_layout.h), underlined as far as the text goes,
// in the link colour; a button underneath, so Tab, Space, Enter and screen readers reach it.
class LinkLabel : public Control {
 public:
  // markup: the link's text in <a href="...">...</a> (the href optional); text outside the tags
  // is shown too. Text() answers the shown text.
  LinkLabel(Container& parent, const std::wstring& markup, int id = 0);
  void SetText(const std::wstring& markup) override;
  // The size its text takes on one line with room for the focus frame, in units.
  SIZE IdealSize() const;
  // The link's href ("" when it has none), on a click, Space or Enter.
  std::function<void(const std::wstring& href)> onClick;

 protected:
  bool OnCommand(WORD code) override;
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;

 private:
  static LRESULT CALLBACK HandProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  unsigned LayoutFlags() const;
  std::wstring href_;
};

// A drop-down list that cannot be edited. Items are drawn with a font that shows their script.
class ComboList : public Control {
 public:
  explicit ComboList(Container& parent, int id = 0);
  void AddItem(const std::wstring& text);
  int Count() const;
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool DroppedDown() const;
  std::function<void()> onChange;

 protected:
  bool OnCommand(WORD code) override;
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;
  void ApplyDpi() override;
  int ExtraHeightPx() const override;

 private:
  static constexpr int kDropDownHeight = 240;  // units the open list may take below the face
  static LRESULT CALLBACK FaceProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void PaintFace(HDC dc);
  std::wstring ItemText(int index) const;
};

class ProgressBar : public Control {
 public:
  explicit ProgressBar(Container& parent, int id = 0);
  void SetRange(int minimum, int maximum);
  void SetPosition(int position);
  void SetStep(int step);
  void StepIt();
  int Position() const;
  int Maximum() const;

 private:
  static LRESULT CALLBACK PaintProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
};

// A one-line text field. Read-only fields change only through SetText (onChange runs then too);
// they keep the focus and the caret so the text can be read and selected.
class Edit : public Control {
 public:
  Edit(Container& parent, bool readOnly, int id = 0);
  ~Edit() override;
  void SetMaxLength(int characters);
  // The text reads left to right, also in a mirrored form (paths).
  void SetLeftToRight();
  std::function<void()> onChange;

 protected:
  bool OnCommand(WORD code) override;
  HBRUSH OnCtlColor(HDC dc) override;
};

// Read-only multi-line text with a vertical scroll bar. The edit control sits in an unmirrored
// window of its own (the host), which the container places and shows: in a mirrored form the
// edit reads right to left with its scroll bar on the left, laid out in unmirrored coordinates.
// The host hands the edit's messages (notifications, colours, Escape's WM_CLOSE) to the container.
class Memo : public Control {
 public:
  explicit Memo(Container& parent, int id = 0);
  ~Memo() override;
  // Appends a line. The log follows its last line, except that a line appended with keepInView
  // (the last one so marked) stays in view: later lines scroll only as far as it stays the top one.
  void AppendLine(const std::wstring& line, bool keepInView = false);
  void Clear();
  void SetVisible(bool visible) override;
  // The window the container places: the host.
  HWND Host() const { return host_; }

 protected:
  HBRUSH OnCtlColor(HDC dc) override;
  // The layout direction changed: the log follows it.
  void ApplyDpi() override;
  void Place() override;

 private:
  static LRESULT CALLBACK HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void SetDirection(bool rightToLeft);
  void KeepLineInView();

  HWND host_ = nullptr;
  int keptLine_ = -1;  // the line kept in view, -1: none
};

// A picture drawn in code at the control's pixel size: a glyph, or any painter.
class Image : public Control {
 public:
  explicit Image(Container& parent, int id = 0);
  void SetGlyph(std::optional<Glyph> glyph);
  // painter(dc, pixel rectangle, scale)
  void SetPainter(std::function<void(HDC, const RECT&, const DpiScale&)> painter);

 protected:
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;

 private:
  std::function<void(HDC, const RECT&, const DpiScale&)> painter_;
};

// A line along the top edge of its bounds.
class Bevel : public Control {
 public:
  explicit Bevel(Container& parent, int id = 0);

 protected:
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;
};

}  // namespace tandu::ui

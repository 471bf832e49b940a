#pragma once
// The third-party notice shown from the credits: a panel over the menu with the notice text, read
// from the assets when the panel first opens, in lines that scroll by a drag over the panel, the
// mouse wheel, the Up and Down keys and the panel's arrow buttons. A missing notice file gets one
// log line and a short text saying where the licences are.
#include <string>
#include <vector>

#include "menus/notice_text.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/core/component.h"

class Text;

class NoticePanel : public Component {
 public:
  /// Characters a line may hold at kFontSize across the panel's text area.
  static constexpr std::size_t kLineWidth = 38;
  static constexpr int kFontSize = 32;
  static constexpr float kLineHeight = 44.0f;  // canvas units
  static constexpr int kWheelLines = 3;        // lines per wheel notch

  std::vector<Ref<Text>> rows;  // the shown lines, top to bottom
  Ref<GameObject> thumb;        // the scroll bar's thumb, moved along `track`
  Ref<GameObject> track;

  /// The hidden panel on `canvas`: title, text area, arrows, scroll bar and a close button "BtnClose".
  static NoticePanel* Create(World& world, GameObject* canvas);
  /// A "LICENSES" button on `parent` that opens `panel`.
  static GameObject* MakeOpenButton(World& world, GameObject* parent, Vec2 anchor, Vec2 position, NoticePanel* panel);

  /// The notice file's text, or the fallback (with one error line) when it cannot be read.
  static std::string LoadNotice();
  static const char* FallbackText();

  /// Lays `text` out in lines and shows it from its top.
  void SetNotice(std::string_view text);
  const std::vector<NoticeLine>& Lines() const { return lines_; }
  /// Index of the top shown line.
  int FirstLine() const { return first_; }
  /// The greatest FirstLine: the last line then shows at the bottom.
  int LastFirstLine() const;
  /// Moves the view by `lines` (down for positive), kept within the text.
  void Scroll(int lines);

  /// Opens at the top, reading the notice the first time.
  void OnEnable() override;
  void Update() override;
  bool WantsPointer() const override { return true; }  // a drag over the text scrolls it
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  void Show();
  float CanvasY(Vec2 screen) const;

  std::vector<NoticeLine> lines_;
  bool loaded_ = false;
  int first_ = 0;
  float dragStartY_ = 0.0f;
  int dragStartFirst_ = 0;
};

#pragma once
// A horizontal paging scroll control. Its pages are the active children of `content`, each as wide as
// the control and laid side by side (page 0 on the left). A press anywhere over the control, on a
// button of a page too, that moves sideways beyond `dragThreshold` drags the pages with the pointer;
// at the release they snap to the nearest page, or, after a fast swipe, to the neighbour in the
// swipe's direction. Once a drag begins the presses of the controls in the pages are cancelled, so a
// drag never clicks a button.
//
// The snap eases on the unscaled clock: the pages keep answering while the game clock is stopped.
#include <deque>
#include <string>

#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/ui/ui_event.h"

class Canvas;

class PagedScroll : public Component {
 public:
  Ref<GameObject> content;      // parent of the pages, moved sideways by the control
  Ref<GameObject> pageDots;     // optional: its children are one Image per page
  std::string dotSprite;        // sprite of the other pages' dots
  std::string activeDotSprite;  // sprite of the current page's dot
  float dragThreshold = 24.0f;  // canvas units a press moves sideways before it becomes a drag
  float swipeSpeed = 900.0f;    // canvas units per second at the release that turn the page
  float snapDuration = 0.25f;   // seconds (unscaled) of the ease onto a page
  bool arrowKeys = true;        // the Left and Right keys change the page
  bool mouseWheel = true;       // each wheel notch turns one page (down or right: the next)
  UiEvent<int> onPageChanged;   // raised with the new current page

  /// Active children of `content`.
  int PageCount() const;
  /// The page the control rests on or is easing to; during a drag, the page the drag began on.
  int CurrentPage() const { return page_; }
  /// Scroll position in pages: 0 shows page 0, 1.5 the right half of page 1 and the left of page 2.
  float Position() const { return position_; }
  bool IsDragging() const { return dragging_; }
  /// Easing onto a page.
  bool IsSnapping() const { return snapping_; }

  /// Eases to `page`; false, and the control stays where it was, for a page outside 0..PageCount()-1.
  /// A drag in progress ends without turning the page.
  bool GoToPage(int page);
  /// The same without the ease.
  bool SetPage(int page);

  bool WantsPointer() const override { return true; }  // presses between the pages' buttons stop here
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Sample {
    double time;  // unscaled seconds
    float x;      // pointer, canvas units
  };

  void BeginPress(Vec2 screen);
  void MovePress(Vec2 screen);
  void EndPress(Vec2 screen);
  void SnapTo(int page);
  void SetCurrent(int page);
  void CancelPagePresses();
  void Layout();
  void ShowDots();
  float PageWidth() const;
  Canvas* RootCanvas() const;
  /// Pointer velocity over the last tenth of a second, canvas units per second.
  float ReleaseVelocity() const;

  int page_ = 0;
  float position_ = 0.0f;
  bool wasHeld_ = false;
  bool pressing_ = false;   // a press that began over the control
  bool dragging_ = false;   // ...and has moved beyond the threshold
  float pressX_ = 0.0f;     // canvas x where the press began
  float pressPosition_ = 0.0f;
  std::deque<Sample> samples_;
  bool snapping_ = false;
  float snapFrom_ = 0.0f;
  float snapTo_ = 0.0f;
  float snapElapsed_ = 0.0f;
};

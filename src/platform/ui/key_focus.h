#pragma once
// The keyboard's focus over the buttons and toggles on screen (UiSystem::Focus()).
//
// Tab and Shift+Tab step through the controls in reading order (rows from the top, each row left to
// right) and wrap around; the arrow keys move to the nearest control that way and stop at the last
// one; Enter and Space press the focused control as a click would (Selectable::Press). The first key
// picks the first control (Tab, Right, Down) or the last (Shift+Tab, Left, Up): of the latest shown
// start scope when there is one (a result panel's row of buttons), else of the whole screen.
//
// The controls it visits are the shown, interactable ones (not marked keyReachable = false) whose centre lies on their canvas and is
// not covered by anything over them, so a panel on top takes the keys from the screen below it and a
// paging scroll's other pages are out of reach. Left and Right stay with a paging scroll that turns
// its pages by them. A focused control that goes away (hidden, disabled, covered, scrolled out of
// view) hands the focus to the nearest control beside it, preferring those in the same group; one
// whose screen is gone (a scene was loaded) hands it to the new screen's start: its preferred control
// (Prefer), else where the first key would start.
//
// A game controller moves it too: its D-pad and left stick work the arrows, A presses, the shoulders
// step as Tab and Shift+Tab (World::GetKeyDown). A screen that takes the arrows, Enter and Space for
// itself in a frame (the game screen's aim) claims them first (ClaimKeys).
//
// Nothing shows until a key is used: the focus is drawn as a ring over the control (the sprite
// `kRingSprite`, last on the control's canvas), and hovering another control with the pointer, or a
// press, hides it again, so a mouse player never sees it.
#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class GameObject;
class Selectable;
class UiSystem;
class World;

class KeyFocus {
 public:
  static constexpr const char* kRingSprite = "focus-ring";
  static constexpr float kRingMargin = 8.0f;  // canvas units the ring stands out around the control

  KeyFocus(World& world, UiSystem& ui);

  /// The focused control, or nullptr (nothing shown).
  Selectable* Focused() const;
  /// A key was used since the pointer last was: the focus shows once there is a control for it.
  bool Shown() const { return shown_; }
  /// Focuses `control` and shows the ring over it; nullptr hides the focus.
  void SetFocus(Selectable* control);

  /// The control a screen's focus starts on once it can be reached: the first key's pick, and where
  /// a focus carried over from the screen before moves to (until a key moves it).
  void Prefer(Selectable* control);
  /// Controls under `scope` are where the first key starts while it is shown (later scopes first).
  void AddStartScope(GameObject* scope);
  void RemoveStartScope(GameObject* scope);

  /// The controls the keys visit now, in reading order, into `out`.
  void Candidates(std::vector<Selectable*>& out);

  /// This frame's arrows, Enter and Space were used by the screen itself: the focus leaves them
  /// (Tab still steps). Called from a component's Update, before HandleKeys.
  void ClaimKeys();
  /// Hides the focus until the next key that moves it, as the pointer does.
  void Hide();
  /// Reads this frame's keys (run by UiSystem::Update, after the components' Update).
  void HandleKeys();
  /// The UI changed: checks that the focused control can still be reached, and moves the ring.
  void UiChanged();
  /// The pointer took over (it hovers `hovered`, or pressed).
  void PointerUsed(const Selectable* hovered, bool pressed);
  /// The ring, while one was made (it is left out of the hover's change test).
  GameObject* Ring() const { return ring_.Get(); }

 private:
  struct Spot {
    Selectable* control;
    Vec2 centre;  // screen pixels, y down
    Vec2 size;
  };
  void Collect(GameObject* scope);
  bool Reachable(Selectable& control, Spot* spot);
  void Step(int delta);
  void Move(Vec2 direction);
  void Pick(bool last);
  void Repick();
  bool ArrowsBelongToScroll() const;
  void PlaceRing();

  World& world_;
  UiSystem& ui_;
  bool shown_ = false;  // a key was used since the pointer last was
  bool autoPicked_ = false;  // the focus was placed for the player, not moved by a key
  uint64_t claimedFrame_ = ~uint64_t{0};  // the frame whose keys a screen claimed
  Ref<Selectable> focused_;
  Ref<Selectable> preferred_;
  Vec2 lastCentre_;  // where the focused control was last seen, screen pixels
  Ref<GameObject> ring_;
  std::vector<Ref<GameObject>> startScopes_;
  std::vector<Spot> spots_;  // scratch of Collect, kept between keys
};

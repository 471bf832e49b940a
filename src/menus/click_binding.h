#pragma once
// The scene's binding of a button's click to a component's click operation: the component listens to
// the Button on its own node for as long as it lives. Components bind when they wake and again when
// they start, so a Button added after them in code is still found.
#include <functional>

class Component;

class ClickBinding {
 public:
  /// Adds `onClick` as a listener of the Button on `owner`'s node, dropped when `owner` is destroyed.
  /// Does nothing once bound; false while the node has no Button.
  bool Bind(Component& owner, std::function<void()> onClick);
  bool Bound() const { return bound_; }

 private:
  bool bound_ = false;
};

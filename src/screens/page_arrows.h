#pragma once
// The "<" and ">" buttons beside a paging scroll: each shows only when there is a page its way.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class PagedScroll;

class PageArrows : public Component {
 public:
  Ref<PagedScroll> scroll;
  Ref<GameObject> previous;  // shown unless the scroll is on its first page
  Ref<GameObject> next;      // shown unless the scroll is on its last page

  void Start() override { Show(); }
  void LateUpdate() override { Show(); }

 private:
  void Show();
};

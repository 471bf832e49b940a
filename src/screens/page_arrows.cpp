/*
 * Sets both arrows from the scroll's current page, at Start and again every frame.
 */
#include "screens/page_arrows.h"

#include "platform/ui/paged_scroll.h"

void PageArrows::Show() {
  const PagedScroll* s = scroll.Get();
  const int page = s != nullptr ? s->CurrentPage() : 0;
  const int pages = s != nullptr ? s->PageCount() : 0;
  auto show = [](const Ref<GameObject>& arrow, bool on) {
    if (GameObject* o = arrow.Get(); o != nullptr && o->ActiveSelf() != on) o->SetActive(on);
  };
  // Without a scroll, page and pages are 0, so both arrows hide.
  show(previous, page > 0);
  show(next, page < pages - 1);
}

/*
 * Keeps the credits panel's link buttons in step with their addresses, opens the links and closes
 * the panel. The four link clicks all go through Open, which hands the address to Toast.
 * ReadFields fills only the addresses, so relatedObjects and the button references have to be set
 * from code. The addresses must be in place before Awake, or ShowLinkButtons called again after
 * they change.
 */
#include "menus/btn_menu_credit.h"

#include <utility>

#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "menus/toast.h"
#include "platform/core/world.h"

void BtnMenuCredit::Awake() { ShowLinkButtons(); }

void BtnMenuCredit::ShowLinkButtons() {
  // Pointers to the members, so each call sees their current values; a button reference that is
  // empty is skipped.
  const std::pair<Ref<GameObject>*, const std::string*> links[] = {
      {&rateButton, &rateUrl}, {&facebookButton, &facebookUrl}, {&twitterButton, &twitterUrl}, {&webButton, &webUrl}};
  for (const auto& [button, url] : links)
    if (GameObject* b = button->Get()) b->SetActive(!url->empty());
}

void BtnMenuCredit::ExitCredit() {
  for (Ref<GameObject>& object : relatedObjects)
    if (GameObject* o = object.Get()) o->SetActive(true);
  gameObject()->SetActive(false);
}

void BtnMenuCredit::OnBackClicked() { gameObject()->SetActive(false); }

void BtnMenuCredit::RateClicked() { Open(rateUrl, "rate"); }
void BtnMenuCredit::FacebookClicked() { Open(facebookUrl, "social page"); }
void BtnMenuCredit::TwitterClicked() { Open(twitterUrl, "microblog page"); }
void BtnMenuCredit::WebClicked() { Open(webUrl, "web site"); }

void BtnMenuCredit::Open(const std::string& url, const char* what) {
  if (url.empty()) {
    Log::Error(std::string("BtnMenuCredit: no ") + what + " link in the settings; nothing to open");
    return;
  }
  Toast::OpenOrTell(World::Current(), url, url);
}

void BtnMenuCredit::ReadFields(FieldReader& reader) {
  reader.Read("rateUrl", rateUrl);
  reader.Read("facebookUrl", facebookUrl);
  reader.Read("twitterUrl", twitterUrl);
  reader.Read("webUrl", webUrl);
}

/*
 * Loads the button's interactable flag through the field reader.
 */
#include "platform/button.h"

#include "platform/component_registry.h"

void Button::ReadFields(FieldReader& reader) { reader.Read("interactable", interactable); }

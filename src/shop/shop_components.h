#pragma once
/// Registers the shop's component types for templates (the skin tile's SkinItem).
void RegisterShopComponents();

#pragma once
// Registers the playfield's component types (and the plain visual-state components their templates
// use) by the names templates give them. Safe to call more than once.
void RegisterPlayfieldComponents();

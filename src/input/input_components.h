#pragma once
// Registers the input's component types (and the line renderer its aim line uses) by the names
// templates give them. Safe to call more than once.
void RegisterInputComponents();

#pragma once
// Registers the moving-path component types that path templates name.

/// "LineWaypoint", "LineFixedWaypoint", "CircleWaypoint". Safe to call more than once.
void RegisterPathComponents();

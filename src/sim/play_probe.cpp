/*
 * Passes physics reports, and on a watcher also steps and frames, to the recorder with the probe's
 * kind and object.
 */
#include "sim/play_probe.h"

#include "sim/play_recorder.h"

void PlayProbe::FixedUpdate() {
  if (kind == PlayProbeKind::Watcher) Check();
}

void PlayProbe::Update() {
  if (kind == PlayProbeKind::Watcher) Check();
}

void PlayProbe::OnCollisionEnter2D(const Collision2D&) { Check(); }

void PlayProbe::OnTriggerEnter2D(Collider2D&) { Check(); }

void PlayProbe::Check() {
  if (recorder != nullptr) recorder->Check(kind, *gameObject());
}

/*
 * Turns a replay into a verdict on one side of a process boundary and reads it back on the other.
 * CheckReplay runs in the worker: it maps the verifier's reason to a kind, and Answer packs that
 * as JSON with whatever was learnt on the way. ReadVerdict runs in the server and rebuilds the
 * struct, where a missing number reads as 0 and an unknown kind as a failure. The words KindName
 * writes must match those ReadVerdict compares.
 */
#include "replay_check.h"

#include "platform/base/log.h"
#include "sim/replay_verify.h"

namespace {

using nlohmann::json;

json ClaimJson(const ReplayFile::Claim& claim) {
  return {{"outcome", ReplayFile::OutcomeName(claim.outcome)}, {"time", claim.time}, {"stars", claim.stars}};
}

json ReproducedJson(const ReplayVerify::Reproduced& run) {
  // A run without an outcome has nothing for OutcomeName to name, so the answer says timeout.
  return {{"outcome", run.outcome ? ReplayFile::OutcomeName(*run.outcome) : "timeout"},
          {"time", run.time},
          {"stars", run.stars}};
}

const char* KindName(ReplayVerdict::Kind kind) {
  switch (kind) {
    case ReplayVerdict::Kind::Verified: return "verified";
    case ReplayVerdict::Kind::Refused: return "refused";
    case ReplayVerdict::Kind::Unreadable: return "unreadable";
    case ReplayVerdict::Kind::Busy: return "busy";
    // Failed shares the return below the switch, which also catches a value outside the enum.
    case ReplayVerdict::Kind::Failed: break;
  }
  return "failed";
}

std::string Answer(ReplayVerdict::Kind kind, const std::string& reason, const ReplayVerify::Verdict& verdict) {
  json answer = {{"kind", KindName(kind)}, {"reason", reason}};
  if (verdict.replay) {
    answer["level"] = verdict.replay->level;
    answer["claimed"] = ClaimJson(verdict.replay->claim);
  }
  // The top-level stars and time come from the server's own run, not from the claim, and are left
  // out when no run took place.
  if (verdict.reproduced) {
    answer["reproduced"] = ReproducedJson(*verdict.reproduced);
    answer["stars"] = verdict.reproduced->stars;
    answer["time"] = static_cast<double>(verdict.reproduced->time);
  }
  return answer.dump();
}

}  // namespace

std::string CheckReplay(const std::string& replay, const std::string& assetsDir) {
  Log::SetEcho(false);  // the worker's game lines are its own; the answer says what matters
  const ReplayVerify::Verdict verdict = ReplayVerify::Verify(replay, {assetsDir + "/Levels", ""});
  using Kind = ReplayVerdict::Kind;
  // Tested before the reason, so a pack's level is refused even when its replay reproduces and
  // wins.
  if (verdict.replay && verdict.replay->pack) {
    return Answer(Kind::Refused, "levels of packs have no board on this server", verdict);
  }
  switch (verdict.reason) {
    case ReplayVerify::Reason::None:
      // Reproducing is not enough: a replay that truthfully claims a loss ends in the refusal
      // below.
      if (verdict.reproduced && verdict.reproduced->outcome == ReplayFile::Outcome::Win) {
        return Answer(Kind::Verified, "", verdict);
      }
      return Answer(Kind::Refused, "the replay does not win its level", verdict);
    case ReplayVerify::Reason::Unreadable:
      // A file that reads but names a level the server does not have is a claim refused, not garbage.
      if (verdict.replay) {
        return Answer(Kind::Refused, "the server has no level " + std::to_string(verdict.replay->level), verdict);
      }
      return Answer(Kind::Unreadable, verdict.detail, verdict);
    case ReplayVerify::Reason::HashDiffers:
      return Answer(Kind::Refused,
                    "the replay was not made on this server's level " +
                        std::to_string(verdict.replay ? verdict.replay->level : 0) +
                        " (another version of it, or another level)",
                    verdict);
    case ReplayVerify::Reason::DoesNotReproduce:
      return Answer(Kind::Refused, "the claim does not reproduce: " + verdict.detail, verdict);
  }
  return Answer(Kind::Failed, "unknown verdict", verdict);
}

ReplayVerdict ReadVerdict(const std::string& answer) {
  ReplayVerdict verdict;
  // The false turns parse exceptions off: text that is not JSON, such as an empty answer, gives a
  // discarded value, which fails is_object.
  const json parsed = json::parse(answer, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("kind") || !parsed["kind"].is_string()) {
    verdict.reason = "the verification worker gave no answer";
    return verdict;
  }
  const std::string kind = parsed["kind"].get<std::string>();
  // Busy has no word here, since ScoreVerifier sets it without starting a worker.
  verdict.kind = kind == "verified"     ? ReplayVerdict::Kind::Verified
                 : kind == "refused"    ? ReplayVerdict::Kind::Refused
                 : kind == "unreadable" ? ReplayVerdict::Kind::Unreadable
                                        : ReplayVerdict::Kind::Failed;
  verdict.reason = parsed.value("reason", "");
  verdict.level = parsed.value("level", 0);
  verdict.stars = parsed.value("stars", 0);
  verdict.time = parsed.value("time", 0.0);
  if (parsed.contains("claimed")) verdict.claimed = parsed["claimed"];
  if (parsed.contains("reproduced")) verdict.reproduced = parsed["reproduced"];
  // A win needs 1 to 3 stars. A verified answer that lacks them was read as 0 above and becomes
  // Failed here.
  if (verdict.kind == ReplayVerdict::Kind::Verified && (verdict.stars < 1 || verdict.stars > 3)) {
    verdict.kind = ReplayVerdict::Kind::Failed;
    verdict.reason = "the verification worker answered a win without stars";
  }
  return verdict;
}

// The shared flight keys and their defaults.
#include "content/flight_keys.h"

namespace {

using F = FlightKeys;

// Binds each shared flight key to the FlightKeys field it fills and to the default used when a
// definition leaves the key out. The rows carry no section name, because the same table is read
// for many definitions, each from its own section. Fields are reached through member pointers, so
// row order need not follow the struct, but int8_t fields need key_int8 rows. Defaults of -1 stay
// apart from 0, which is a valid definition number.
const ConfigKey<F> keys[] = {
    key_int<F>(nullptr, "BlowOnHit", &F::BlowOnHit, 0),
    key_int<F>(nullptr, "InitialSpeed", &F::InitialSpeed, 1000),
    key_int<F>(nullptr, "SpeedVariation", &F::SpeedVariation, 0),
    key_int<F>(nullptr, "BounceFactor", &F::BounceFactor, 1000),
    key_int<F>(nullptr, "FirstFrame", &F::FirstFrame, 0),
    key_int<F>(nullptr, "NumFrames", &F::NumFrames, 1),
    key_int<F>(nullptr, "FrameDelay", &F::FrameDelay, 1),
    key_int<F>(nullptr, "Gravity", &F::Gravity, 0),
    key_int<F>(nullptr, "TimeToExplode", &F::TimeToExplode, 0),
    key_int<F>(nullptr, "Explosion", &F::Explosion, -1),
    key_int8<F>(nullptr, "Shrapnel", &F::Shrapnel, 0),
    key_int<F>(nullptr, "ShrapnelCount", &F::ShrapnelCount, -1),
    key_int8<F>(nullptr, "AffectShrapnelSpeed", &F::AffectShrapnelSpeed, 0),
    key_int8<F>(nullptr, "ExplodeOnGround", &F::ExplodeOnGround, 0),
    key_int8<F>(nullptr, "RemoveOnWorm", &F::RemoveOnWorm, 0),
    key_int8<F>(nullptr, "ExplodeOnWorm", &F::ExplodeOnWorm, 0),
    key_int<F>(nullptr, "SpecialTrail", &F::SpecialTrail, -1),
    key_int8<F>(nullptr, "SpecialTrailDelay", &F::SpecialTrailDelay, 1),
    key_int<F>(nullptr, "ObjectTrail", &F::ObjectTrail, -1),
    key_int8<F>(nullptr, "ObjectTrailDelay", &F::ObjectTrailDelay, 1),
    key_int<F>(nullptr, "AffectObjectSpeed", &F::AffectObjectSpeed, 0),
    key_int<F>(nullptr, "BulletColor", &F::BulletColor, 0),
    key_int<F>(nullptr, "ExpTimeVariation", &F::ExpTimeVariation, 0),
    key_int<F>(nullptr, "DetectDist", &F::DetectDist, 0),
    key_int<F>(nullptr, "PhysicsLoop", &F::PhysicsLoop, 1),
    key_int<F>(nullptr, "Damage", &F::Damage, 0),
    key_int8<F>(nullptr, "AnimOnGround", &F::AnimOnGround, 0),
};

} // namespace

// The span views a static array, so it stays valid for the whole run and takes its length from the
// rows.
std::span<const ConfigKey<FlightKeys>> flight_keys() { return keys; }

/*
 * Binds component classes to the text names under which the registry knows them. The strings are a
 * contract with the templates: renaming a class is harmless as long as its string stays, while
 * changing a string cuts off the templates that use it. Registration has to come before templates
 * with these names are instantiated.
 */
#include "playfield/playfield_components.h"

#include "platform/tween/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_renderer.h"
#include "playfield/brick.h"
#include "playfield/cell_animation_speed.h"
#include "playfield/crystal.h"
#include "playfield/effect_controller.h"
#include "playfield/entity.h"
#include "playfield/fake_entity.h"
#include "playfield/ground_scroll.h"
#include "playfield/hole.h"
#include "playfield/obstacle.h"
#include "playfield/portal.h"
#include "playfield/shake_object.h"
#include "playfield/virus_anim_speed.h"
#include "playfield/wall.h"

void RegisterPlayfieldComponents() {
  // Playfield components look these up on their own object, as Obstacle does with SpriteRenderer
  // and CellAnimationSpeed with Animator, so templates must be able to name them as well.
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  ComponentRegistry::Register<ParticleEffect>("ParticleEffect");
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<AudioSource>("AudioSource");

  // Derived classes need entries of their own: registering Entity does not make Crystal or Hole
  // available. A new component needs a line here before a template can name it.
  ComponentRegistry::Register<Entity>("Entity");
  ComponentRegistry::Register<Obstacle>("Obstacle");
  ComponentRegistry::Register<Brick>("Brick");
  ComponentRegistry::Register<Crystal>("Crystal");
  ComponentRegistry::Register<Hole>("Hole");
  ComponentRegistry::Register<Portal>("Portal");
  ComponentRegistry::Register<FakeEntity>("FakeEntity");
  ComponentRegistry::Register<Wall>("Wall");
  ComponentRegistry::Register<CellAnimationSpeed>("CellAnimationSpeed");
  ComponentRegistry::Register<VirusAnimSpeed>("VirusAnimSpeed");
  ComponentRegistry::Register<EffectController>("EffectController");
  ComponentRegistry::Register<ShakeObject>("ShakeObject");
  ComponentRegistry::Register<GroundScroll>("GroundScroll");
}

/*
 * Sizes the scene root to the director's visible size, read once at init.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() {
    return createObject<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace eng

#pragma once
// Every action, for callers that use many.

#include "engine/scene/actions/Action.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/EaseActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "engine/scene/actions/IntervalActions.h"

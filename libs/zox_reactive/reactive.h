#pragma once
// Everything a user of the reactive runtime needs, in one include.
#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/memo.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"
#include "zox_reactive/trigger.h"
#include "zox_reactive/untrack.h"

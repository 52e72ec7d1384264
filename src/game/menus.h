// The title, options and controller screens: the steps of game states 43 to
// 54 (GS_TITLE_START .. GS_SELECT). None of them runs the bookkeeping. Not
// written yet; their stand-ins are in stubs_flow.cpp.
#pragma once

#include "game/game.h"

StepResult TitleStartStep(void);
StepResult TitleStep(void);
StepResult OptionsStartStep(void);
StepResult OptionsStep(void);
StepResult ConfigStartStep(void);
StepResult ConfigSlideInStep(void);
StepResult ConfigSlideOutStep(void);
StepResult ConfigStep(void);
StepResult SelectStartStep(void);
StepResult SelectSlideInStep(void);
StepResult SelectSlideOutStep(void);
StepResult SelectStep(void);

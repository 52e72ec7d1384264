// The title, options and controller screens: the steps of game states 43 to
// 54 (GS_TITLE_START .. GS_SELECT), which build each menu, run it every step,
// slide the controller panels in and out and take the key and joystick-button
// bindings the configuration screen asks for; and the routines that set which
// pictures of the options screen are lit. None of the steps runs the
// bookkeeping.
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

// The button masks of joystick buttons 1 to 8.
extern int joy_button_ids[8];

// The options bank's picture of a bindable key (a Windows virtual-key code),
// or -1 for a key that cannot be bound.
int KeyPicture(int vk);

// Light the options screen's pictures from the options record (background,
// difficulty, lives, sound switch, volume marks).
void SetOptionsBlit(void);
// The controller-select panel's pictures on (with each player's mark) or off.
void SetSelectControllerBlit(int on);
// The controller-configuration panel's pictures on (each player's controller
// rows, the bound keys and buttons) or off.
void SetConfigControllerBlit(int on);

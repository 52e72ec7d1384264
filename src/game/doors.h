// Doors and the card room: the two halves of a door movie into and out of a
// secret room (each shows one of the movie player's two background pictures
// through its see-through pixels), their game steps with what they load and
// set up between the halves, and the card room, a pairs game of fifteen
// cards.
#pragma once

#include "game/game.h"

struct Viewport;

// The door playing now, -1 when a room is entered or left without one.
extern int DoorIndex;

// Starts a door's first half: door >= 0 a row of DoorTab, -2 the next door
// of the cycle, -1 no door.
void StartDoors1(int door);
// Starts the second half of the current door.
void StartDoors2(void);
// The steps of GS_DOOR_OPEN and GS_DOOR_CLOSE (both end with the
// bookkeeping).
StepResult DoorOpenStep(void);
StepResult DoorCloseStep(void);

// ------------------------------------------------------------- card room

constexpr int kCards = 15;
constexpr int kCardColumns = 5;
// A card's state: face down, face up for this many game steps, or taken.
constexpr int kCardDown = -1;
constexpr int kCardUpSteps = 60;
constexpr int kCardTaken = 0xDEAD;
// The odd card's face and the pair worth a life.
constexpr int kOddCard = 1;
constexpr int kLifeCard = 4;
// The room's length and the part of it in which shots count.
constexpr int kCardRoomTime = 900;
constexpr int kCardShotTime = 720;

struct Card {
  int face;   // a frame of CardFrames (f; f + 1, f + 2 taken by player 0, 1)
  int state;  // kCardDown, 0..kCardUpSteps face up, kCardTaken
};

// The faces to deal: the odd card and seven pairs.
extern const int theDeck[kCards];
extern Card theCards[kCards];
// Which theDeck entries are dealt.
extern int pickedDeck[kCards];
// The face-up card each player chose last, -1 none.
extern int playersCard[2];

// Deals the fifteen cards face down.
void DealCards(void);
// The card room's set-up and one step while its time lasts.
void InitCardRoom(void);
void CardPlay(void);
// Render time, while bBlitTheCards is set: the cards on the board.
void blitTheCards(Viewport* vp);
// The card under player p's gun, or -1.
int HitCard(int p);
// 1 when (px, py) lies within 4 pixels around the rectangle (nothing calls
// it).
int PointInRect(int px, int py, int rx, int ry, int w, int h);

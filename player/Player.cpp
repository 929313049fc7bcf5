#include "player/Player.h"

TFormPlayer::TFormPlayer() : SkinWindow("FormPlayer", QSize(333, 270), Qt::WindowStaysOnTopHint) {
    setWindowTitle("播放器");
}

#include "SoundModule.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// Made at the first play and owned by the application object, so it never outlives it.
struct TPlayer {
  QPointer<QSoundEffect> effect;
};

void* Create() { return new TPlayer; }

void Destroy(void* handle) {
  auto* player = static_cast<TPlayer*>(handle);
  if (!player) return;
  delete player->effect.data();
  delete player;
}

int HasOutput() {
  return QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
}

int Play(void* handle, const char* file, int loop, int wait, int limitMs) {
  auto* player = static_cast<TPlayer*>(handle);
  QCoreApplication* app = QCoreApplication::instance();
  if (!player || !app || !file) return 0;
  if (!player->effect) player->effect = new QSoundEffect(app);

  QSoundEffect* effect = player->effect.data();
  effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(file)));
  effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
  effect->play();
  if (!wait) return 1;

  // Waiting for the end of the sound, but never past the limit: without an output device
  // the effect may never start nor stop.
  const auto finished = [effect] {
    switch (effect->status()) {
      case QSoundEffect::Loading: return false;
      case QSoundEffect::Ready: return !effect->isPlaying();
      default: return true;
    }
  };
  if (!finished()) {
    QEventLoop waiting;
    const auto check = [&waiting, &finished] {
      if (finished()) waiting.quit();
    };
    QObject::connect(effect, &QSoundEffect::playingChanged, &waiting, check);
    QObject::connect(effect, &QSoundEffect::statusChanged, &waiting, check);
    QTimer::singleShot(limitMs, &waiting, &QEventLoop::quit);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return 1;
}

void Stop(void* handle) {
  auto* player = static_cast<TPlayer*>(handle);
  if (player && player->effect) player->effect->stop();
}

constexpr VidSoundEntries kEntries{Create, Destroy, HasOutput, Play, Stop};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VidSoundEntries* VidSoundGetEntries() { return &kEntries; }

/*
 * Decides whether this copy runs by asking the bus for the program's service name. Claim returns
 * First when it gets the name, HandedOver after asking the owner to show itself, and NoBus when
 * the bus is missing or refuses. Only a copy that owns the name has anything to give back in
 * Release, which the destructor also calls.
 */
#include "ui/dbus/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <string>
#include <utility>

#include "core/app/log.h"
#include "ui/dbus/bus_names.h"

namespace tr40::ui {
namespace {

std::string Text(const QString& text) { return text.toStdString(); }

}  // namespace

SingleInstance::SingleInstance(QDBusConnection connection) : connection_(std::move(connection)) {}

SingleInstance::~SingleInstance() { Release(); }

SingleInstance::Outcome SingleInstance::Claim() {
  // A second Claim after success asks the bus nothing.
  if (owned_) return Outcome::First;
  QDBusConnectionInterface* bus = connection_.isConnected() ? connection_.interface() : nullptr;
  if (bus == nullptr) {
    // The reason logged is the connection's last error, or "none" when it has none.
    const QString why = connection_.lastError().isValid() ? connection_.lastError().message() : QStringLiteral("none");
    DebugLine("D-Bus: no session bus (" + Text(why) + "), running without the single-instance check");
    return Outcome::NoBus;
  }

  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus->registerService(QString::fromLatin1(kBusService), QDBusConnectionInterface::DontQueueService,
                           QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) {
    // The bus is there but refuses us the name (a policy, a broken daemon):
    // better a second copy than none.
    DebugLine("D-Bus: cannot claim " + std::string(kBusService) + " (" + Text(reply.error().message()) +
              "), running without the single-instance check");
    return Outcome::NoBus;
  }
  if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    owned_ = true;
    return Outcome::First;
  }
  // Any other answer means another owner holds the name; HandedOver is returned even when the
  // hand-over call fails.
  HandOver();
  return Outcome::HandedOver;
}

void SingleInstance::HandOver() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kBusService), QString::fromLatin1(kBusObjectPath),
                                     QString::fromLatin1(kBusInterface), QStringLiteral("Activate"));
  // The single argument true asks the owner to show its window.
  call << true;
  // The answer is awaited so that the call has left before this copy ends.
  // BlockWithGui keeps this thread's event loop turning meanwhile.
  const QDBusMessage answer = connection_.call(call, QDBus::BlockWithGui, kHandOverTimeoutMs);
  if (answer.type() == QDBusMessage::ErrorMessage) {
    DebugLine("D-Bus: the running copy did not take the hand-over (" + Text(answer.errorMessage()) + ")");
  }
}

void SingleInstance::Release() {
  if (!owned_) return;
  // Cleared first, so a second Release, including the destructor's, does nothing.
  owned_ = false;
  if (QDBusConnectionInterface* bus = connection_.isConnected() ? connection_.interface() : nullptr) {
    bus->unregisterService(QString::fromLatin1(kBusService));
  }
}

}  // namespace tr40::ui

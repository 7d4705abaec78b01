/*
 * Tests MainService over a real session bus. One BusPeer exports the service the way the window's
 * process would, and a second calls it the way an outside program would; a RecordingTarget shows
 * which window methods each call reached. Calls block with the GUI loop running, so the exporting
 * connection in the same thread can still answer. Later tests parse introspection XML, from the
 * interface file in the source tree and from the live object, and compare the two member by
 * member. A last test checks every argument type in each interface file against the QtDBus type
 * system.
 */
#include "ui/dbus/main_service.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

#include "bus_test_support.h"
#include "core/link/device_list_reply.h"
#include "ui/dbus/bus_names.h"

namespace tr40::ui {
namespace {

using test::BusPeer;
using test::RecordingTarget;
using test::WaitUntil;

// Catches the service's signal as another program would.
class SignalReceiver : public QObject {
  Q_OBJECT
 public:
  std::vector<bool> states;
 public Q_SLOTS:
  void OnLightControlState(bool on) { states.push_back(on); }
};

class MainServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skip when either peer failed to connect, as happens outside dbus-run-session; Register comes
    // only after that check, so every MainServiceTest body runs against an exported service.
    if (!window_.connected() || !client_.connected()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    ASSERT_TRUE(service_.Register(window_.connection()));
  }

  // A call from another program, answered while this thread's loop runs.
  QDBusMessage Call(const QString& method, const QVariantList& arguments = {}) {
    // Addressed to the window connection's unique name rather than a well-known one, so no service
    // name has to be claimed for these tests.
    QDBusMessage call = QDBusMessage::createMethodCall(window_.unique(), QString::fromLatin1(kBusObjectPath),
                                                       QString::fromLatin1(kBusInterface), method);
    call.setArguments(arguments);
    // The reply depends on this thread's event loop, which BlockWithGui keeps running while it
    // waits up to 5000 ms; the result is either the reply or an error message.
    return client_.connection().call(call, QDBus::BlockWithGui, 5000);
  }

  // Order matters: target_ is built before service_, which takes it by reference, and service_ is
  // destroyed before the peers disconnect.
  RecordingTarget target_;
  BusPeer window_{QStringLiteral("window")};
  BusPeer client_{QStringLiteral("client")};
  MainService service_{target_};
};

// Wraps the list as one QVariant so it travels as a single int array argument rather than as
// separate ints.
QVariant Ints(const QList<int>& values) { return QVariant::fromValue(values); }

TEST_F(MainServiceTest, QueryDevicesAnswersTheDeviceListOverTheBus) {
  // Converting to QDBusReply checks the answer against QList<int>; an error reply or a wrong
  // signature makes isValid false.
  const QDBusReply<QList<int>> reply = Call(QStringLiteral("QueryDevices"));
  ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
  const auto expected = DeviceListReply();
  EXPECT_EQ(reply.value(), QList<int>(expected.begin(), expected.end()));
  // The device list is answered by the service itself, so no window method may be called.
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(MainServiceTest, EachMethodReachesTheWindowWithItsArguments) {
  // Each case gives the method, the arguments sent and the single line the RecordingTarget must
  // record for it.
  const struct {
    const char* method;
    QVariantList arguments;
    const char* reaches;
  } cases[] = {
      {"Activate", {true}, "Activate(true)"},
      {"Activate", {false}, "Activate(false)"},
      // Passed on unchanged: the window decides that only wparam 1 counts.
      {"RequestLightControl", {1, 0}, "RequestLightControl(1,0)"},
      {"RequestLightControl", {0, 1}, "RequestLightControl(0,1)"},
      {"UpdateStatus", {4, 57}, "UpdateStatus(4,57)"},
      {"UpdateStatus", {-1, 2147483647}, "UpdateStatus(-1,2147483647)"},
      {"GameStart", {0, 3}, "GameMessage(Start,0,3)"},
      {"GameEnd", {1, 4}, "GameMessage(End,1,4)"},
      {"GameKill", {2, 5}, "GameMessage(Kill,2,5)"},
      {"GameDeath", {7, -6}, "GameMessage(Death,7,-6)"},
      {"SpectrumFrame", {Ints({5, -7, 2147483647, -2147483647 - 1})}, "SpectrumFrame[5,-7,2147483647,-2147483648]"},
      {"SpectrumFrame", {Ints({})}, "SpectrumFrame[]"},
      {"AudioLightParams", {Ints({1, 2, 3, 4, 5, 6})}, "AudioLightParams[1,2,3,4,5,6]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // Cleared per case, so each case is judged only by what its own call recorded.
    target_.calls.clear();
    const QDBusMessage answer = Call(QString::fromLatin1(c.method), c.arguments);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    // Exactly one line is expected, so a call that reached the window twice, or reached a
    // different method, also fails.
    EXPECT_EQ(target_.calls, std::vector<std::string>{c.reaches});
  }
}

TEST_F(MainServiceTest, AWholeSpectrumFrameArrivesIntact) {
  QList<int> frame;
  // 500 values from -250000 (i = 0) up to 249000 (i = 499) in steps of 1000, covering both signs.
  for (int i = 0; i < 500; ++i) frame.append(i * 1000 - 250000);
  const QDBusMessage answer = Call(QStringLiteral("SpectrumFrame"), {Ints(frame)});
  ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
  EXPECT_EQ(target_.lastValues, std::vector<int32_t>(frame.begin(), frame.end()));
}

TEST_F(MainServiceTest, ACallWithTheWrongArgumentsNeverReachesTheWindow) {
  const struct {
    const char* method;
    QVariantList arguments;
  } cases[] = {
      {"Activate", {QStringLiteral("yes")}},
      {"RequestLightControl", {1}},
      {"SpectrumFrame", {QVariant::fromValue(QStringList{QStringLiteral("1")})}},
      {"NoSuchMethod", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // A string for a bool, one int where two are needed, a string list for an int array, and an
    // unknown method must each come back as an ErrorMessage.
    EXPECT_EQ(Call(QString::fromLatin1(c.method), c.arguments).type(), QDBusMessage::ErrorMessage);
  }
  // Calls are not cleared between cases, so this single check fails if any one of them reached the
  // window.
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(MainServiceTest, LightControlStateIsSignalledOnTheBus) {
  SignalReceiver receiver;
  // Subscribes on the client connection to LightControlState as sent from the window's unique
  // name; the SLOT string must match the slot's signature exactly.
  ASSERT_TRUE(client_.connection().connect(window_.unique(), QString::fromLatin1(kBusObjectPath),
                                           QString::fromLatin1(kBusInterface), QStringLiteral("LightControlState"),
                                           &receiver, SLOT(OnLightControlState(bool))));
  service_.EmitLightControlState(true);
  service_.EmitLightControlState(false);
  // Signals arrive through the event loop, so the test waits for both and then checks that their
  // order was kept.
  ASSERT_TRUE(WaitUntil([&] { return receiver.states.size() == 2; }));
  EXPECT_EQ(receiver.states, (std::vector<bool>{true, false}));
}

TEST(MainServiceRegisterTest, WithoutABusTheServiceIsNotOfferedAndSaysSo) {
  test::DebugCapture debug;
  RecordingTarget target;
  MainService service(target);
  // A connection object under a name that was never connected; Register must refuse it, and the
  // debug channel must mention D-Bus.
  EXPECT_FALSE(service.Register(QDBusConnection(QStringLiteral("tr40-never-connected"))));
  EXPECT_NE(debug.Text().find("D-Bus"), std::string::npos);
}

// --- The interface file against the live object ---------------------------

// One method or signal as introspection declares it: its name and its
// arguments as "direction:type", in order.
using Members = QMap<QString, QStringList>;

// One parsed interface; members maps, e.g., "method Activate" to {"in:b"}, and qtTypeNames maps
// keys such as "method Name In0" to the annotated Qt type name.
struct Interface {
  QString name;
  Members members;                     // "method Name" / "signal Name" → arguments
  QMap<QString, QString> qtTypeNames;  // "method Name In0" and the like → the Qt type
};

// The interfaces declared by an introspection document, by name.
QMap<QString, Interface> ParseIntrospection(const QByteArray& xml, QString* error) {
  // Parses start tags in a single pass while remembering the current interface and member, so each
  // arg and annotation attaches to the last method or signal opened before it.
  QMap<QString, Interface> interfaces;
  QXmlStreamReader reader(xml);
  QString interface;
  QString member;
  while (!reader.atEnd()) {
    // End tags are skipped and never reset interface or member.
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const auto element = reader.name();
    const auto attributes = reader.attributes();
    if (element == QLatin1String("interface")) {
      interface = attributes.value(QLatin1String("name")).toString();
      // operator[] creates the entry, so an interface with no members is still listed.
      interfaces[interface].name = interface;
    } else if (element == QLatin1String("method") || element == QLatin1String("signal")) {
      member = element.toString() + QLatin1Char(' ') + attributes.value(QLatin1String("name")).toString();
      // Touching the key creates an empty argument list, so a member without arguments still
      // counts as declared.
      interfaces[interface].members[member];
    } else if (element == QLatin1String("property")) {
      // Properties are recorded by name only, so the comparison checks just that they are present.
      interfaces[interface].members[QStringLiteral("property ") + attributes.value(QLatin1String("name")).toString()];
    } else if (element == QLatin1String("arg")) {
      // A signal's arguments have no direction: they go out.
      QString direction = attributes.value(QLatin1String("direction")).toString();
      if (direction.isEmpty()) {
        // A signal argument typed b with no direction becomes "out:b"; a method argument with no
        // direction becomes "in:…".
        direction = member.startsWith(QLatin1String("signal")) ? QStringLiteral("out") : QStringLiteral("in");
      }
      interfaces[interface].members[member].append(direction + QLatin1Char(':') +
                                                   attributes.value(QLatin1String("type")).toString());
    } else if (element == QLatin1String("annotation")) {
      const QString name = attributes.value(QLatin1String("name")).toString();
      if (name.startsWith(QLatin1String("org.qtproject.QtDBus.QtTypeName."))) {
        // The last dotted section of the annotation name, e.g. In0, gives the key "method Name
        // In0".
        interfaces[interface].qtTypeNames[member + QLatin1Char(' ') + name.section(QLatin1Char('.'), -1)] =
            attributes.value(QLatin1String("value")).toString();
      }
    }
  }
  // error is written only on failure, so callers pass an empty string and check it before using
  // the partial result.
  if (reader.hasError()) *error = reader.errorString();
  return interfaces;
}

QByteArray ReadSourceFile(const char* relative) {
  // TR40_SOURCE_DIR is the source root given at build time; an unreadable file yields an empty
  // array.
  QFile file(QString::fromUtf8(TR40_SOURCE_DIR) + QLatin1Char('/') + QString::fromLatin1(relative));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(MainServiceTest, TheLiveObjectOffersExactlyWhatTheInterfaceFileDeclares) {
  QString error;
  const auto declared = ParseIntrospection(ReadSourceFile("src/ui/dbus/org.kelvaron.TR40Maxi.xml"), &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  QDBusMessage introspect = QDBusMessage::createMethodCall(window_.unique(), QString::fromLatin1(kBusObjectPath),
                                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                           QStringLiteral("Introspect"));
  // Qt answers Introspect on its own, generating the XML from the object registered at
  // kBusObjectPath.
  const QDBusReply<QString> live = client_.connection().call(introspect, QDBus::BlockWithGui, 5000);
  ASSERT_TRUE(live.isValid()) << live.error().message().toStdString();
  const auto offered = ParseIntrospection(live.value().toUtf8(), &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  const QString name = QString::fromLatin1(kBusInterface);
  ASSERT_TRUE(declared.contains(name));
  ASSERT_TRUE(offered.contains(name));
  // Only kBusInterface is compared, so standard interfaces in the live XML, such as
  // Introspectable, are ignored.
  const Members& want = declared[name].members;
  const Members& have = offered[name].members;
  for (auto it = want.begin(); it != want.end(); ++it) {
    EXPECT_TRUE(have.contains(it.key())) << "declared, not offered: " << it.key().toStdString();
    if (have.contains(it.key())) {
      // Argument lists must match in order, direction and signature; the Qt type annotations are
      // not compared here.
      EXPECT_EQ(have[it.key()], it.value()) << it.key().toStdString();
    }
  }
  // The second pass catches members the object offers but the file leaves out.
  for (auto it = have.begin(); it != have.end(); ++it) {
    EXPECT_TRUE(want.contains(it.key())) << "offered, not declared: " << it.key().toStdString();
  }
}

TEST(DBusInterfaceFileTest, EveryFileIsIntrospectionThatQtCanRead) {
  const struct {
    const char* file;
    const char* interface;
  } cases[] = {
      {"src/ui/dbus/org.kelvaron.TR40Maxi.xml", "org.kelvaron.TR40Maxi"},
      {"src/ui/dbus/org.kelvaron.TR40Maxi.AudioRecord.xml", "org.kelvaron.TR40Maxi.AudioRecord"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QByteArray xml = ReadSourceFile(c.file);
    ASSERT_FALSE(xml.isEmpty());
    QString error;
    const auto interfaces = ParseIntrospection(xml, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Each file must declare exactly one interface, under the expected name.
    ASSERT_EQ(interfaces.keys(), QStringList{QString::fromLatin1(c.interface)});
    const Interface& interface = interfaces.first();
    EXPECT_FALSE(interface.members.isEmpty());

    // Each argument is of a type QtDBus knows by its signature, or names
    // the Qt type that it marshals as that signature.
    QStringList used;
    for (auto it = interface.members.begin(); it != interface.members.end(); ++it) {
      int in = 0, out = 0;
      for (const QString& argument : it.value()) {
        // The text after the colon is the signature, e.g. "in:ai" gives "ai".
        const QString type = argument.section(QLatin1Char(':'), 1);
        const bool isIn = argument.startsWith(QLatin1String("in:"));
        // Built the same way ParseIntrospection keys annotations, with separate in and out
        // counters, so the second input of "method X" is "method X In1".
        const QString key =
            it.key() + (isIn ? QStringLiteral(" In") : QStringLiteral(" Out")) + QString::number(isIn ? in++ : out++);
        SCOPED_TRACE(key.toStdString() + " " + type.toStdString());
        if (interface.qtTypeNames.contains(key)) {
          used.append(key);
          // The annotated name must resolve to a registered meta type.
          const QMetaType qtType = QMetaType::fromName(interface.qtTypeNames[key].toLatin1());
          ASSERT_TRUE(qtType.isValid());
          // The Qt type must marshal to exactly the declared signature, e.g. QList<int> to "ai".
          EXPECT_EQ(QString::fromLatin1(QDBusMetaType::typeToSignature(qtType)), type);
        } else {
          // Without an annotation, the signature alone must map to a type QtDBus knows.
          EXPECT_TRUE(QDBusMetaType::signatureToMetaType(type.toLatin1().constData()).isValid());
        }
      }
    }
    // And no annotation names an argument that is not there.
    QStringList annotated = interface.qtTypeNames.keys();
    used.sort();
    annotated.sort();
    // Sorted comparison: an annotation whose key matched no argument appears in annotated but
    // never in used.
    EXPECT_EQ(annotated, used);
  }
}

}  // namespace
}  // namespace tr40::ui

#include "main_service_test.moc"

// The icon's D-Bus objects on a private session bus, called as any process of
// the user can: every method with its own signature and with another, as rows
// of one table. A wrong signature gets InvalidArgs and starts nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "dbus_types.h"
#include "status_notifier_item.h"

namespace {

using platform::qt::MenuEvent;
using platform::qt::MenuEvents;
using platform::qt::StatusNotifierItem;

const QString kItem = QStringLiteral("/StatusNotifierItem");
const QString kMenu = QStringLiteral("/MenuBar");
const QString kSni = QStringLiteral("org.kde.StatusNotifierItem");
const QString kDbusMenu = QStringLiteral("com.canonical.dbusmenu");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInvalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
// Id of the single menu item the fixture sets. It comes back in the log as "clicked 42", while 0
// addresses the root of the menu.
constexpr UINT kExit = 42;

// The item runs in this very process, so its bus name is built from our own process id: process
// 1234 gives org.kde.StatusNotifierItem-1234-1.
QString Service() { return QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(getpid()); }

// Answers within the caller's own loop, since the item shares this thread.
QDBusMessage Call(const QString& path, const QString& interface, const QString& member,
                  const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(Service(), path, interface, member);
  call.setArguments(args);
  // With no answer in 5000 ms this returns an error message, so a row that expects a reply fails
  // instead of hanging.
  return QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
}

// A plain QVariant argument is sent as the type it holds; only a QDBusVariant inside it is sent as
// a D-Bus variant. So Variant(0) goes out as v and kI0 as i, which is the whole difference between
// the rows Event_isvu and Event_isiu.
QVariant Variant(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

MenuEvents Clicked(int id) {
  MenuEvent event;
  event.id = id;
  event.type = QStringLiteral("clicked");
  event.data = QDBusVariant(0);
  return {event};
}

// Holds one item for a whole suite and a log of the callbacks it ran. Rows is a suite of its own,
// so the item is made and deleted once for it and once for the plain tests; the first must be gone
// before the second starts, as both would use the same bus name.
class DBusObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StatusNotifierItem::Events events;
    events.activate = [] { Happened("activate"); };
    events.secondaryActivate = [] { Happened("secondaryActivate"); };
    events.contextMenu = [] { Happened("contextMenu"); };
    // The result goes back through a function, not a return value. It is called at once, so the
    // method call that led here is not left waiting for it.
    events.menu.aboutToShow = [](std::function<void(bool)> answer) {
      Happened("aboutToShow");
      answer(false);
    };
    events.menu.opened = [] { Happened("opened"); };
    events.menu.closed = [] { Happened("closed"); };
    events.menu.clicked = [](UINT id) { Happened("clicked " + std::to_string(id)); };
    item = new StatusNotifierItem(1, std::move(events));
    // A failure returns from here before the menu is filled. The item is already stored by then,
    // so TearDownTestSuite can still delete it.
    ASSERT_TRUE(item->Connected()) << "no session bus (run under dbus-run-session)";
    platform::MenuEntry exit;
    exit.id = kExit;
    // The ampersand marks the access key in the Windows manner; over D-Bus the label is expected
    // as "_Exit".
    exit.text = "&Exit";
    exit.flags = MF_STRING;
    item->Menu().SetItems({exit});
  }
  static void TearDownTestSuite() {
    delete item;
    item = nullptr;
  }
  // The log is static and outlives each test, so without this an effect of one row would be
  // counted against the next.
  void SetUp() override { happened.clear(); }

  static void Happened(const std::string& what) { happened.push_back(what); }

  // Static because googletest builds a new fixture object for each test, while the item and the
  // callbacks that write the log belong to the suite.
  static StatusNotifierItem* item;
  static std::vector<std::string> happened;
};

StatusNotifierItem* DBusObjects::item = nullptr;
std::vector<std::string> DBusObjects::happened;

// One call and what must come of it. The C++ types inside args decide the D-Bus signature that is
// sent, so changing an int to a string or an unsigned tests another case.
struct Row {
  const char* name;
  QString path;
  QString interface;
  QString member;
  QVariantList args;
  QString error;       // empty: a reply
  std::string effect;  // what the call sets off, if anything
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class Rows : public DBusObjects, public ::testing::WithParamInterface<Row> {};

TEST_P(Rows, AnswerAndEffect) {
  const Row& row = GetParam();
  const QDBusMessage reply = Call(row.path, row.interface, row.member, row.args);
  if (row.error.isEmpty()) {
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  } else {
    // A normal reply has an empty error name, so a call that should be refused but is answered
    // fails here too.
    EXPECT_EQ(reply.errorName().toStdString(), row.error.toStdString());
  }
  // Runs what is still queued on this thread before the log is read, so that an effect arriving
  // after the reply is also seen, wanted or not.
  QCoreApplication::processEvents();
  if (row.effect.empty()) {
    // The message is evaluated only on failure, when the log has at least one entry, so front() is
    // valid.
    EXPECT_TRUE(happened.empty()) << happened.front();
  } else {
    // Compares the whole log: the right effect happening twice, or together with another, fails as
    // well.
    EXPECT_EQ(happened, std::vector<std::string>{row.effect});
  }
}

// An empty QStringList keeps its element type and is sent as an array of strings; an empty
// QVariantList would go out as an array of variants and change the signature.
const QVariant kNoNames = QStringList();
const QVariant kI0 = 0;
const QVariant kI1 = 1;

// Suffixes such as _ii or _ssv spell the signature sent. Refusals differ by cause: a wrong type or
// count expects InvalidArgs, while a right signature can still meet an unknown property, a
// read-only one or a limit, as with 1025 ids. The row name becomes the test name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, Rows,
    ::testing::Values(
        Row{"ContextMenu_ii", kItem, kSni, "ContextMenu", {kI0, kI0}, {}, "contextMenu"},
        Row{"ContextMenu_s", kItem, kSni, "ContextMenu", {QString("0")}, kInvalid, {}},
        Row{"Activate_ii", kItem, kSni, "Activate", {kI0, kI0}, {}, "activate"},
        Row{"Activate_ss", kItem, kSni, "Activate", {QString(), QString()}, kInvalid, {}},
        Row{"Activate_none", kItem, kSni, "Activate", {}, kInvalid, {}},
        Row{"SecondaryActivate_ii",
            kItem,
            kSni,
            "SecondaryActivate",
            {kI0, kI0},
            {},
            "secondaryActivate"},
        Row{"SecondaryActivate_iii",
            kItem,
            kSni,
            "SecondaryActivate",
            {kI0, kI0, kI0},
            kInvalid,
            {}},
        Row{"Scroll_is", kItem, kSni, "Scroll", {kI1, QString("vertical")}, {}, {}},
        Row{"Scroll_ii", kItem, kSni, "Scroll", {kI1, kI1}, kInvalid, {}},
        Row{"ProvideXdgActivationToken_s",
            kItem,
            kSni,
            "ProvideXdgActivationToken",
            {QString("t")},
            {},
            {}},
        Row{"ProvideXdgActivationToken_u",
            kItem,
            kSni,
            "ProvideXdgActivationToken",
            {1u},
            kInvalid,
            {}},
        Row{"NoSuchMethod",
            kItem,
            kSni,
            "Explode",
            {},
            "org.freedesktop.DBus.Error.UnknownMethod",
            {}},
        Row{"ItemGet_ss", kItem, kProps, "Get", {kSni, QString("ToolTip")}, {}, {}},
        Row{"ItemGet_ii", kItem, kProps, "Get", {kI1, kI1}, kInvalid, {}},
        Row{"ItemGet_unknown",
            kItem,
            kProps,
            "Get",
            {kSni, QString("Nothing")},
            "org.freedesktop.DBus.Error.UnknownProperty",
            {}},
        Row{"ItemGetAll_s", kItem, kProps, "GetAll", {kSni}, {}, {}},
        Row{"ItemGetAll_none", kItem, kProps, "GetAll", {}, kInvalid, {}},
        Row{"ItemGetAll_other",
            kItem,
            kProps,
            "GetAll",
            {kDbusMenu},
            "org.freedesktop.DBus.Error.UnknownInterface",
            {}},
        Row{"ItemSet_ssv",
            kItem,
            kProps,
            "Set",
            {kSni, QString("Id"), Variant(QString("x"))},
            "org.freedesktop.DBus.Error.PropertyReadOnly",
            {}},
        Row{"ItemSet_ss", kItem, kProps, "Set", {kSni, QString("Id")}, kInvalid, {}},
        Row{"GetLayout_iias", kMenu, kDbusMenu, "GetLayout", {kI0, -1, kNoNames}, {}, {}},
        Row{"GetLayout_sss",
            kMenu,
            kDbusMenu,
            "GetLayout",
            {QString("0"), QString(), QString()},
            kInvalid,
            {}},
        Row{"GetGroupProperties_aias",
            kMenu,
            kDbusMenu,
            "GetGroupProperties",
            {QVariant::fromValue(QList<int>{0, int(kExit)}), kNoNames},
            {},
            {}},
        Row{"GetGroupProperties_ss",
            kMenu,
            kDbusMenu,
            "GetGroupProperties",
            {QString("0"), QString("label")},
            kInvalid,
            {}},
        Row{"GetGroupProperties_too_many_ids",
            kMenu,
            kDbusMenu,
            "GetGroupProperties",
            {QVariant::fromValue(QList<int>(1025, 0)), kNoNames},
            "org.freedesktop.DBus.Error.LimitsExceeded",
            {}},
        Row{"GetGroupProperties_too_many_names",
            kMenu,
            kDbusMenu,
            "GetGroupProperties",
            {QVariant::fromValue(QList<int>{0}), QStringList(1025, QString("label"))},
            "org.freedesktop.DBus.Error.LimitsExceeded",
            {}},
        Row{"GetProperty_is",
            kMenu,
            kDbusMenu,
            "GetProperty",
            {int(kExit), QString("label")},
            {},
            {}},
        Row{"GetProperty_ii", kMenu, kDbusMenu, "GetProperty", {kI0, kI0}, kInvalid, {}},
        Row{"Event_isvu",
            kMenu,
            kDbusMenu,
            "Event",
            {int(kExit), QString("clicked"), Variant(0), 0u},
            {},
            "clicked 42"},
        Row{"Event_isiu",
            kMenu,
            kDbusMenu,
            "Event",
            {int(kExit), QString("clicked"), kI0, 0u},
            kInvalid,
            {}},
        Row{"EventGroup_a_isvu",
            kMenu,
            kDbusMenu,
            "EventGroup",
            {QVariant::fromValue(Clicked(int(kExit)))},
            {},
            "clicked 42"},
        Row{"EventGroup_ai",
            kMenu,
            kDbusMenu,
            "EventGroup",
            {QVariant::fromValue(QList<int>{int(kExit)})},
            kInvalid,
            {}},
        Row{"AboutToShow_i", kMenu, kDbusMenu, "AboutToShow", {kI0}, {}, "aboutToShow"},
        Row{"AboutToShow_s", kMenu, kDbusMenu, "AboutToShow", {QString("0")}, kInvalid, {}},
        Row{"AboutToShowGroup_ai",
            kMenu,
            kDbusMenu,
            "AboutToShowGroup",
            {QVariant::fromValue(QList<int>{0})},
            {},
            "aboutToShow"},
        Row{"AboutToShowGroup_i", kMenu, kDbusMenu, "AboutToShowGroup", {kI0}, kInvalid, {}},
        Row{"MenuGet_ss", kMenu, kProps, "Get", {kDbusMenu, QString("Version")}, {}, {}},
        Row{"MenuGet_sv",
            kMenu,
            kProps,
            "Get",
            {kDbusMenu, Variant(QString("Version"))},
            kInvalid,
            {}},
        Row{"MenuGetAll_s", kMenu, kProps, "GetAll", {kDbusMenu}, {}, {}},
        Row{"MenuSet_ssv",
            kMenu,
            kProps,
            "Set",
            {kDbusMenu, QString("Status"), Variant(1)},
            "org.freedesktop.DBus.Error.PropertyReadOnly",
            {}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Asks for ids 42, 7, 0 and 42 again. The answer keeps the order asked, drops the unknown 7 and
// repeats 42, which leaves three entries: 42, 0, 42.
TEST_F(DBusObjects, GroupPropertiesAnswerTheKnownIdsWithTheAskedNames) {
  const QDBusMessage reply = Call(kMenu, kDbusMenu, "GetGroupProperties",
                                  {QVariant::fromValue(QList<int>{int(kExit), 7, 0, int(kExit)}),
                                   QStringList{"label", "nothing"}});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  const auto entries = qdbus_cast<platform::qt::MenuItemPropertiesList>(reply.arguments().at(0));
  // Must stop the test on a wrong size, since the lines below index up to entries[2].
  ASSERT_EQ(entries.size(), 3) << "id 7 is no item";
  EXPECT_EQ(entries[0].id, int(kExit));
  // The unknown name "nothing" is left out of the map without making the call fail.
  EXPECT_EQ(entries[0].properties.keys(), QStringList{"label"});
  EXPECT_EQ(entries[0].properties.value("label").toString(), "_Exit");
  EXPECT_TRUE(entries[1].properties.isEmpty()) << "the root has no label";
  EXPECT_EQ(entries[2].id, int(kExit));
}

TEST_F(DBusObjects, GetAllHoldsEveryPropertyOfTheInterface) {
  const QDBusMessage reply = Call(kItem, kProps, "GetAll", {kSni});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  const QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().at(0));
  // An exact count, so a property added to or removed from the interface has to be changed here as
  // well.
  EXPECT_EQ(all.size(), 16);
  // The value must arrive typed as an object path; a plain string would convert to an empty path
  // and fail.
  EXPECT_EQ(all.value("Menu").value<QDBusObjectPath>().path(), kMenu);
  EXPECT_EQ(all.value("Category").toString(), "ApplicationStatus");
}

// Looks for literal pieces of the XML, so the order of attributes and the spacing matter. A count
// of exactly one catches a member that is missing and one that is listed twice.
TEST_F(DBusObjects, IntrospectionListsEachMemberOnce) {
  const std::vector<std::pair<QString, QStringList>> expected = {
      {kItem,
       {"<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>",
        "<property name=\"Menu\" type=\"o\" access=\"read\"/>",
        "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"}},
      {kMenu,
       {"<method name=\"GetLayout\"><arg name=\"parentId\" type=\"i\" direction=\"in\"/>",
        "<arg name=\"layout\" type=\"(ia{sv}av)\" direction=\"out\"/></method>",
        "<property name=\"Version\" type=\"u\" access=\"read\"/>",
        "<signal name=\"LayoutUpdated\"><arg name=\"revision\" type=\"u\"/>"}},
  };
  for (const auto& [path, parts] : expected) {
    const QDBusMessage reply = Call(path, "org.freedesktop.DBus.Introspectable", "Introspect", {});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const QString xml = reply.arguments().at(0).toString();
    for (const QString& part : parts)
      EXPECT_EQ(xml.count(part), 1) << part.toStdString() << "\n" << xml.toStdString();
  }
}

// What reaches the connection, in the order it arrives.
class Arrivals : public QObject {
  Q_OBJECT

 public:
  // The slot adds the signals and the test's own lambda adds "answer", so one list shows which
  // came first.
  QStringList order;

 public slots:
  void Changed(const QDBusMessage& signal) {
    // Argument 0 of PropertiesChanged is the interface name and argument 1 the map of changed
    // values. If it is missing, value(1) yields an invalid variant and so an empty map, not a
    // crash.
    const QVariantMap props = qdbus_cast<QVariantMap>(signal.arguments().value(1));
    order.append("changed " + props.keys().join(','));
  }
};

// The change comes before the answer: a host that dropped its copy has one again
// by the time it compares.
TEST_F(DBusObjects, GetOfIdOrMenuIsAnsweredAfterAChangeCarryingIt) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Title is the counterexample: reading it must send no change.
  for (const QString& name :
       {QStringLiteral("Id"), QStringLiteral("Menu"), QStringLiteral("Title")}) {
    Arrivals arrivals;
    // The slot is looked up by its signature at run time, which needs Q_OBJECT and the moc output
    // included at the end.
    ASSERT_TRUE(bus.connect(Service(), kItem, kProps, "PropertiesChanged", &arrivals,
                            SLOT(Changed(QDBusMessage))));
    QDBusMessage call = QDBusMessage::createMethodCall(Service(), kItem, kProps, "Get");
    call << kSni << name;
    QEventLoop loop;
    // Sent without blocking, so that the signal and the answer are both delivered by the loop
    // below and logged as they arrive.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
      arrivals.order.append("answer");
      loop.quit();
    });
    // Ends the wait if no answer comes; the list then lacks "answer" and the comparison fails.
    // With the loop as context, a timer left over from an answered call does nothing once the loop
    // is gone.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // For Id the list must be "changed Id", "answer", so the signal may carry no other property.
    const QStringList want =
        name == "Title" ? QStringList{"answer"} : QStringList{"changed " + name, "answer"};
    EXPECT_EQ(arrivals.order, want) << name.toStdString();
    // Ends the subscription before arrivals goes out of scope, so the next name starts with a
    // single receiver.
    bus.disconnect(Service(), kItem, kProps, "PropertiesChanged", &arrivals,
                   SLOT(Changed(QDBusMessage)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The application object has to exist before the tests run, as the event loops and D-Bus calls
  // depend on it.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "dbus_objects_test.moc"

/*
 * Produces the specs and starting rows of the four system tables for a new database. Objects form
 * a tree through their parent ids: containers under the root, tables under the "Tables" container,
 * and the database object under "Databases". A table's object id is the number of its definition
 * page, so user tables must have that page assigned before the rows are made. The same ids tie the
 * permission rows to their objects. Rows are filled by position, so the column order in each spec
 * and the code that fills its rows must change together.
 */
#include "jetwriter/SystemCatalog.h"

namespace skyrell::jet {

namespace {

// The root serves only as a parent id here and gets no object row of its own.
constexpr qint32 kRootId = 0x0F000000;
constexpr qint32 kTablesId = 0x0F000001;
constexpr qint32 kDatabasesId = 0x0F000002;
constexpr qint32 kRelationshipsId = 0x0F000003;
constexpr qint32 kDatabaseObjectId = 0x10000000;
// This is the sign bit of a signed 32-bit number, so Flags is negative for built-in objects, yet
// still within the range of a Long column.
constexpr qint32 kSystemFlag = qint32(0x80000000u);

// Security identifiers of the built-in accounts and groups.
const QByteArray kEngineSid = QByteArray::fromHex("A731");
// These byte arrays are built during static initialization, so the catalog must not be requested
// from the initializer of a global in another source file.
const QByteArray kAdminSid = QByteArray::fromHex("A633");
const QByteArray kUsersSid = QByteArray::fromHex("A733");
const QByteArray kAdminsSid = QByteArray::fromHex("A736");
const QByteArray kCreatorSid = QByteArray::fromHex(
    "A4F74667E17167EED7B10F8FFEEF76FFAAE3665105BDD29D4D4B3952D9FB9A07660C5BD2D87DDDB31E659019");

// Properties of the database object: AccessVersion "08.50" (Access 2000) and Build.
const QByteArray kDatabaseProperties = QByteArray::fromHex(
    "4D5232002E00000080001A00410063006300650073007300560065007200730069006F006E000A004200750069006C0064"
    "002A00000000000600000000001200000A00000A00300038002E00350030000C00000401000400DC190000");

// The two trailing flags are off, so system text is stored as plain UTF-16 and no system column is
// an autonumber.
ColumnSpec col(const char *name, ColumnType type, int length = 0)
{
    return {QString::fromLatin1(name), type, length, false, false};
}

// objectRow sets these columns by number, so inserting or moving one means changing it as well.
// The second index is unique over parent and name together, so one name may occur again under a
// different parent.
TableSpec objectsSpec()
{
    return {QStringLiteral("MSysObjects"),
            {col("Id", ColumnType::Long), col("ParentId", ColumnType::Long), col("Name", ColumnType::Text, 255),
             col("Type", ColumnType::Integer), col("DateCreate", ColumnType::DateTime),
             col("DateUpdate", ColumnType::DateTime), col("Owner", ColumnType::Binary, 510),
             col("Flags", ColumnType::Long), col("Database", ColumnType::Memo), col("Connect", ColumnType::Memo),
             col("ForeignName", ColumnType::Text, 255), col("RmtInfoShort", ColumnType::Binary, 510),
             col("RmtInfoLong", ColumnType::Ole), col("Lv", ColumnType::Ole), col("LvProp", ColumnType::Ole),
             col("LvModule", ColumnType::Ole), col("LvExtra", ColumnType::Ole)},
            {{QStringLiteral("Id"), {QStringLiteral("Id")}, true, true},
             {QStringLiteral("ParentIdName"), {QStringLiteral("ParentId"), QStringLiteral("Name")}, false, true}}};
}

// The index is not unique because an object has one row for each account or group with rights on
// it.
TableSpec acesSpec()
{
    return {QStringLiteral("MSysACEs"),
            {col("ObjectId", ColumnType::Long), col("SID", ColumnType::Binary, 510), col("ACM", ColumnType::Long),
             col("FInheritable", ColumnType::Boolean)},
            {{QStringLiteral("ObjectId"), {QStringLiteral("ObjectId")}, false, false}}};
}

// Only the three columns together have to be unique; an object may have many rows.
TableSpec queriesSpec()
{
    return {QStringLiteral("MSysQueries"),
            {col("ObjectId", ColumnType::Long), col("Attribute", ColumnType::Byte),
             col("Order", ColumnType::Binary, 510), col("Name1", ColumnType::Text, 255),
             col("Name2", ColumnType::Text, 255), col("Expression", ColumnType::Memo),
             col("Flag", ColumnType::Integer), col("LvExtra", ColumnType::Long)},
            {{QStringLiteral("ObjectIdAttribute"),
              {QStringLiteral("ObjectId"), QStringLiteral("Attribute"), QStringLiteral("Order")}, false, true}}};
}

// None of the three indexes is unique, so names may repeat from row to row.
TableSpec relationshipsSpec()
{
    return {QStringLiteral("MSysRelationships"),
            {col("szRelationship", ColumnType::Text, 255), col("grbit", ColumnType::Long),
             col("ccolumn", ColumnType::Long), col("icolumn", ColumnType::Long), col("szObject", ColumnType::Text, 255),
             col("szColumn", ColumnType::Text, 255), col("szReferencedObject", ColumnType::Text, 255),
             col("szReferencedColumn", ColumnType::Text, 255)},
            {{QStringLiteral("szObject"), {QStringLiteral("szObject")}, false, false},
             {QStringLiteral("szReferencedObject"), {QStringLiteral("szReferencedObject")}, false, false},
             {QStringLiteral("szRelationship"), {QStringLiteral("szRelationship")}, false, false}}};
}

// Builds one MSysObjects row. The time is a day count as toJetDate gives it, and it serves as both
// creation and update date.
Row objectRow(qint32 id, qint32 parent, const QString &name, int type, double now, const QByteArray &owner,
              qint32 flags, const Value &properties = {})
{
    // All 17 values start as Null, one for each column of objectsSpec(), and those not set below
    // stay so.
    Row row(17);
    row[0] = id;
    row[1] = parent;
    row[2] = name;
    row[3] = type;
    row[4] = now;
    row[5] = now;
    row[6] = owner;
    row[7] = flags;
    // Position 14 is LvProp; without a properties argument it stays Null.
    row[14] = properties;
    return row;
}

} // namespace

QList<SystemCatalog::Table> SystemCatalog::tables(const QList<UserTable> &userTables, double now)
{
    // The order matters: a name's position becomes its offset from kFirstDefinitionPage, and the
    // list returned at the end follows the same order.
    const QStringList systemNames = {QStringLiteral("MSysObjects"), QStringLiteral("MSysACEs"),
                                     QStringLiteral("MSysQueries"), QStringLiteral("MSysRelationships")};
    QList<Row> objects = {
        objectRow(kTablesId, kRootId, QStringLiteral("Tables"), 3, now, kEngineSid, kSystemFlag),
        objectRow(kDatabasesId, kRootId, QStringLiteral("Databases"), 3, now, kEngineSid, kSystemFlag),
        objectRow(kRelationshipsId, kRootId, QStringLiteral("Relationships"), 3, now, kEngineSid, kSystemFlag),
        objectRow(kDatabaseObjectId, kDatabasesId, QStringLiteral("MSysDb"), 2, now, kAdminSid, kSystemFlag,
                  kDatabaseProperties),
    };
    for (int i = 0; i < systemNames.size(); ++i) {
        objects.append(objectRow(qint32(kFirstDefinitionPage) + i, kTablesId, systemNames[i], 1, now, kEngineSid,
                                 kSystemFlag));
    }
    // User tables differ from system tables in owner and flags, but hang under the same container.
    for (const UserTable &t : userTables)
        objects.append(objectRow(qint32(t.definitionPage), kTablesId, t.name, 1, now, kAdminSid, 0));

    // The values follow the column order of acesSpec(): ObjectId, SID, ACM, FInheritable.
    auto ace = [](qint32 id, const QByteArray &sid, qint32 mask, bool inheritable) {
        return Row{id, sid, mask, inheritable};
    };
    // The ids 2 to 5 are written out, while the object rows count up from kFirstDefinitionPage.
    // They name the four system tables, in the order of systemNames, as long as that constant is
    // 2.
    QList<Row> aces = {
        ace(kTablesId, kCreatorSid, 1048319, true),         ace(kTablesId, kAdminSid, 1048319, true),
        ace(kTablesId, kUsersSid, 1048319, true),           ace(kTablesId, kAdminsSid, 983294, true),
        ace(kDatabasesId, kAdminSid, 393216, false),        ace(kRelationshipsId, kCreatorSid, 1048575, true),
        ace(kRelationshipsId, kAdminSid, 393217, false),    ace(kRelationshipsId, kUsersSid, 1048575, true),
        ace(kRelationshipsId, kAdminsSid, 983294, true),    ace(kDatabaseObjectId, kCreatorSid, 393230, false),
        ace(kDatabaseObjectId, kAdminSid, 393230, false),   ace(kDatabaseObjectId, kUsersSid, 14, false),
        ace(2, kCreatorSid, 393300, false),                 ace(2, kAdminSid, 393216, false),
        ace(2, kUsersSid, 20, false),                       ace(3, kCreatorSid, 393300, false),
        ace(3, kAdminSid, 393216, false),                   ace(4, kCreatorSid, 393236, false),
        ace(4, kAdminSid, 393216, false),                   ace(4, kUsersSid, 20, false),
        ace(5, kCreatorSid, 393236, false),                 ace(5, kAdminSid, 917504, false),
        ace(5, kUsersSid, 20, false),
    };
    // Each user table adds four rows with the same mask, so two user tables bring the 23 fixed
    // rows to 31.
    for (const UserTable &t : userTables) {
        for (const QByteArray &sid : {kCreatorSid, kAdminSid, kUsersSid, kAdminsSid})
            aces.append(ace(qint32(t.definitionPage), sid, 1048575, false));
    }

    // One map serves two tables, because MSysObjects has only the Owner column and MSysACEs only
    // the SID column.
    const QHash<QString, quint8> sidColumn = {{QStringLiteral("Owner"), 0x20}, {QStringLiteral("SID"), 0x20}};
    // The last two tables start without rows but are still returned, since MSysObjects already
    // lists them with a definition page.
    return {
        {{objectsSpec(), objects}, sidColumn},
        {{acesSpec(), aces}, sidColumn},
        {{queriesSpec(), {}}, {}},
        {{relationshipsSpec(), {}}, {}},
    };
}

} // namespace skyrell::jet

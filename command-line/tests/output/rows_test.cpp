// Result rows built from real Icinga 2 replies, their JSON form, the listing order and the human output.

#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/output/rows.hpp"

#include <gtest/gtest.h>

#include "ostrel/types/query.hpp"

#include <fstream>
#include <sstream>

#include "support/run.hpp"
#include "temp_dir.hpp"

namespace {

namespace output = trelm_quorvix::output;
namespace json = ostrel::json;
using namespace std::chrono_literals;
using ostrel::types::monitoring_objects::host::IcingaHost;
using ostrel::types::monitoring_objects::service::IcingaService;
using output::CheckableRow;

// Takes recorded replies from JSON text to typed objects, then to CheckableRow values, and
// compares what the output code makes of them: single fields, JSON, a sorted listing, a table and
// a detail block. The path runs through fixture, objects and named, with connection supplying the
// instance name and the optional web address; the sorting and table tests fill their rows by hand
// instead. A data file that cannot be opened reads as empty text here, so it shows up as a failed
// JSON read in objects.
std::string fixture(std::string_view name) {
    std::ifstream in(std::string(QUORVIX_TEST_DATA_DIR) + "/../../../ostrel/tests/data/icinga-2.13/" +
                     std::string(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class T>
std::vector<T> objects(std::string_view name) {
    using Reply = ostrel::types::query::ResultsWrapper<ostrel::types::query::QueryResultObject<T>>;
    auto reply = json::read_from_text<Reply>(fixture(name));
    EXPECT_TRUE(reply) << reply.error().to_string();
    std::vector<T> out;
    for (auto& r : reply->results) {
        // Moves the attributes out of a reply that is dropped on return; the order of the reply is
        // kept.
        out.push_back(std::move(r.attrs));
    }
    return out;
}

// Builds the connection from instance file text, so the values pass through the TOML reader. They
// stand in single-quoted TOML strings, which means that web must not contain a single quote. With
// web empty the key is left out, and rows made from the connection have no url.
trelm_quorvix::config::Connection connection(std::string name, std::string_view web = "") {
    std::string toml = "url = 'https://localhost:5665/'\nusername = 'api'\npassword = 'x'\n";
    if (!web.empty()) {
        toml += "web_base_url = '" + std::string(web) + "'\n";
    }
    auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(toml);
    EXPECT_TRUE(file);
    auto prepared = ostrel::test::run(trelm_quorvix::config::connect(
        trelm_quorvix::config::Instance{std::move(name), std::move(*file)}, {10s, {}}));
    EXPECT_TRUE(prepared) << prepared.error().message();
    return std::move(*prepared);
}

// Returns a reference into the vector, so callers keep the vector in a variable for as long as
// they use the object. A service is found by host and service name joined with `!`, a host by its
// name alone.
template <class T>
const T& named(const std::vector<T>& all, std::string_view full_name) {
    for (const T& o : all) {
        if (o.checkable.custom_var.config_object.full_name == full_name) {
            return o;
        }
    }
    // Throwing fails the test at once, where returning a reference to nothing would not be
    // possible.
    throw std::runtime_error("no object " + std::string(full_name));
}

TEST(Rows, ServiceAndHostRowsFromARealReply) {
    const auto services = objects<IcingaService>("harness-services.json");
    const auto hosts = objects<IcingaHost>("harness-hosts.json");
    const auto prod = connection("prod", "https://web.example/icingaweb2");

    const CheckableRow disk = CheckableRow::of_service(prod, named(services, "web01!disk"));
    EXPECT_EQ(disk.instance, "prod");
    EXPECT_EQ(disk.host, "web01");
    EXPECT_EQ(disk.service, "disk");
    EXPECT_EQ(disk.display_name, "Disk /");
    EXPECT_EQ(disk.state, "CRITICAL");
    EXPECT_TRUE(disk.hard);
    EXPECT_TRUE(disk.passive);  // the dummy check command counts as passive
    // The trailing space belongs to the expected text: the row does not trim the output.
    EXPECT_EQ(disk.output, "DISK CRITICAL - free space: / 310 MB (3% inode=71%) ");
    ASSERT_TRUE(disk.last_check);
    // A stamp such as 2026-01-02T03:04:05Z has 20 characters; a fraction of a second would make it
    // longer.
    EXPECT_EQ(disk.last_check->size(), 20U);  // whole seconds, "Z"
    EXPECT_EQ(disk.full_name(), "web01!disk");
    // The url is present because this connection was given a web address; the detail test below
    // uses one without and gets null.
    ASSERT_TRUE(disk.url);

    const CheckableRow router = CheckableRow::of_host(prod, named(hosts, "router01"));
    EXPECT_EQ(router.state, "DOWN");
    // A host row leaves service unset, and its full name is then the host name without a `!`.
    EXPECT_EQ(router.service, std::nullopt);
    EXPECT_EQ(router.full_name(), "router01");

    // Without a last check result the row is pending, with no last check and no output.
    IcingaService fresh = named(services, "web01!disk");
    // Only the copy loses its result, so the parsed objects stay as they were.
    fresh.checkable.last_check_result.reset();
    const CheckableRow pending = CheckableRow::of_service(prod, fresh);
    EXPECT_EQ(pending.state, "PENDING");
    EXPECT_EQ(pending.last_check, std::nullopt);
    EXPECT_EQ(pending.output, "");

    // Compares the text up to the display name, which fixes the order of the first keys and shows
    // that an unset service is written as null instead of being left out.
    const std::string text = json::to_text(router);
    EXPECT_EQ(text.substr(0, text.find(",\"display_name\"")),
              "{\"instance\":\"prod\",\"host\":\"router01\",\"service\":null");
}

TEST(Rows, FirstLineSeverityAndPassiveTest) {
    // A carriage return is removed only together with the line feed after it, so the lone one in
    // the next check stays. Text that begins with a line feed has an empty first line; later lines
    // are not searched.
    EXPECT_EQ(output::first_line("one\r\ntwo"), "one");
    EXPECT_EQ(output::first_line("one\r"), "one\r");
    EXPECT_EQ(output::first_line("\nsecond"), "");
    EXPECT_EQ(output::first_line(""), "");

    const auto services = objects<IcingaService>("harness-services.json");
    // A copy that every case changes in the same three places, so nothing carries over from one
    // case to the next. The object must have a last check result, because the loop writes through
    // it.
    auto checkable = named(services, "web01!disk").checkable;
    struct Case {
        std::string command;
        bool active_checks;
        bool result_active;
        bool passive;
    };
    // Any one of three signs makes an object passive: a matching command name, disabled active
    // checks, or a last result that was not active. Names must match exactly, so `passive_dummy`
    // counts while `passive-dummy` and `Dummy` do not.
    const Case cases[] = {
        {"passive", true, true, true},      {"passive_dummy", true, true, true}, {"passive-dummy", true, true, false},
        {"Dummy", true, true, false},       {"http", false, true, true},         {"http", true, false, true},
        {"http", true, true, false},
    };
    for (const Case& c : cases) {
        checkable.check_command = ostrel::types::names::IcingaCheckCommandName(c.command);
        checkable.enable_active_checks = c.active_checks;
        checkable.last_check_result->active = c.result_active;
        EXPECT_EQ(output::is_passive(checkable), c.passive) << c.command;
    }
}

TEST(Rows, SortBySeverityInstanceHostThenService) {
    const auto row = [](std::string state, std::string instance, std::string host,
                        std::optional<std::string> service) {
        CheckableRow r;
        r.state = std::move(state);
        r.instance = std::move(instance);
        r.host = std::move(host);
        r.service = std::move(service);
        return r;
    };
    std::vector<CheckableRow> rows{
        row("OK", "a", "h", "s"),       row("CRITICAL", "a", "web", "disk"), row("DOWN", "a", "db", std::nullopt),
        row("PENDING", "a", "h", "p"),  row("WARNING", "a", "h", "w"),       row("UNREACHABLE", "a", "h", std::nullopt),
        row("UNKNOWN", "a", "h", "u"),  row("UP", "a", "h", std::nullopt),   row("CRITICAL", "a", "db", "ping"),
        row("CRITICAL", "a", "db", std::nullopt), row("WARNING", "a", "h", "w"),
        row("CRITICAL", "a", "B", "x"), row("CRITICAL", "B", "z", "x"),
    };
    // Row 10 is the second of two rows with equal keys. The mark allows the check at the end to
    // see whether the sort kept their order.
    rows[10].output = "second";
    output::sort_rows(rows);
    std::vector<std::string> order;
    for (const auto& r : rows) {
        order.push_back(r.state + " " + r.instance + " " + r.host + " " + r.service.value_or("-"));
    }
    // DOWN ranks with CRITICAL: the DOWN row for db stands between CRITICAL rows, and ahead of the
    // CRITICAL host row with the same keys because it came first in the input. Names compare by
    // character code, so `B` comes before `a`, and a host's own row precedes those of its
    // services.
    EXPECT_EQ(order, (std::vector<std::string>{"CRITICAL B z x", "CRITICAL a B x", "DOWN a db -", "CRITICAL a db -",
                                               "CRITICAL a db ping", "CRITICAL a web disk", "UNREACHABLE a h -",
                                               "UNKNOWN a h u", "WARNING a h w", "WARNING a h w", "PENDING a h p",
                                               "UP a h -", "OK a h s"}));
    EXPECT_EQ(rows[9].output, "second");  // stable among equal keys
}

TEST(Emit, TableAndSummaryForAListing) {
    std::vector<CheckableRow> rows(3);
    rows[0].instance = "b";
    rows[1].instance = "a";
    rows[2].instance = "b";
    for (auto& r : rows) {
        r.state = "CRITICAL";
        r.hard = true;
    }
    rows[0].host = "web01";
    rows[0].service = "disk";
    rows[0].acknowledged = true;
    rows[0].in_downtime = true;
    rows[0].passive = true;
    // Holds a tab, an escape character and the right-to-left override U+202E. In the table the tab
    // becomes a space and each of the other two a replacement character, so the text can neither
    // move the cursor nor reorder the cells.
    rows[0].output = "full\t\x1b[2J\xe2\x80\xae";
    rows[1].host = "db01";
    rows[1].hard = false;
    rows[2].host = "app01";
    // Counts rows but lists each instance once and sorted, although the rows come as b, a, b.
    EXPECT_EQ(output::rows_summary(rows), "3 objects on a, b");
    // The table keeps the given row order and does not sort. A soft state is flagged while a hard
    // one is not, and a row without a time shows `-` under since.
    EXPECT_EQ(output::rows_table(rows, std::nullopt),
              "┌──────────┬───────┬─────────┬───────┬──────────────────────┬────────────┐\n"
              "│ state    ┆ host  ┆ service ┆ since ┆ flags                ┆ output     │\n"
              "╞══════════╪═══════╪═════════╪═══════╪══════════════════════╪════════════╡\n"
              "│ CRITICAL ┆ web01 ┆ disk    ┆ -     ┆ ack,downtime,passive ┆ full �[2J� │\n"
              "│ CRITICAL ┆ db01  ┆         ┆ -     ┆ soft                 ┆            │\n"
              "│ CRITICAL ┆ app01 ┆         ┆ -     ┆                      ┆            │\n"
              "└──────────┴───────┴─────────┴───────┴──────────────────────┴────────────┘");
}

TEST(Emit, DetailBlockAndJson) {
    const auto services = objects<IcingaService>("harness-services.json");
    const auto& disk = named(services, "web01!disk");
    // The row supplies the identity and state; the checkable adds what a listing row lacks, such
    // as the check interval and the performance data.
    auto detail = output::CheckableDetail::make(CheckableRow::of_service(connection("prod"), disk), disk.checkable);
    EXPECT_EQ(detail.check_interval_seconds, 3600);
    ASSERT_EQ(detail.performance_data.size(), 1U);
    const std::string block = output::detail_block(detail);
    // Compares only the lines before the last check, which are expected to match exactly, labels
    // and padding included.
    EXPECT_EQ(block.substr(0, block.find("\nlast check:")),
              "object:        web01!disk\n"
              "display name:  Disk /\n"
              "instance:      prod\n"
              "state:         CRITICAL (hard, attempt 1/1)\n"
              "check:         dummy (passive)\n"
              "interval:      3600s");
    EXPECT_NE(block.find("\n\noutput:\nDISK CRITICAL"), std::string::npos) << block;
    EXPECT_NE(block.find("\n\nperformance data:\n  "), std::string::npos) << block;

    // Server text: a Windows agent's line ends and tabs, and a bidirectional override.
    const std::string r = "\xEF\xBF\xBD";
    detail.full_output = "OK - one\r\ntwo\tthree";
    detail.notes = "see\tbelow";
    // Contains U+202E, U+2066 and U+2069, which change the display direction without being
    // visible. The block shows one replacement character for each, so a reader can see that
    // something was there.
    detail.row.display_name = "Disk \xe2\x80\xae/ \xe2\x81\xa6x\xe2\x81\xa9";
    const std::string server_text = output::detail_block(detail);
    EXPECT_NE(server_text.find("\ndisplay name:  Disk " + r + "/ " + r + "x" + r + "\n"), std::string::npos)
        << server_text;
    // Tabs run to the next multiple of eight columns, counted from the start of the line with its
    // label: 15 columns of label and 3 of `see` make 18, so 6 spaces lead to column 24.
    EXPECT_NE(server_text.find("\nnotes:         see      below\n"), std::string::npos) << server_text;
    // Output lines have no label, so `two` ends at column 3 and 5 spaces reach column 8. The
    // carriage return before the line feed is gone.
    EXPECT_NE(server_text.find("\n\noutput:\nOK - one\ntwo     three\n"), std::string::npos) << server_text;
    // JSON keeps the text exactly.
    const std::string exact = json::to_text(detail);
    EXPECT_NE(exact.find("\"full_output\":\"OK - one\\r\\ntwo\\tthree\""), std::string::npos) << exact;
    EXPECT_NE(exact.find("\"display_name\":\"Disk \xe2\x80\xae/ \xe2\x81\xa6x\xe2\x81\xa9\""), std::string::npos)
        << exact;

    detail.vars.clear();
    const std::string text = json::to_text(detail);
    // In the JSON the fields of the row lie flat in the same object, directly before those of the
    // detail, and a missing url is written as null.
    EXPECT_NE(text.find("\"url\":null,\"full_output\":"), std::string::npos) << text;
    // An empty set of variables stays an empty object, so a consumer finds the key with the same
    // type in either case.
    EXPECT_NE(text.find("\"vars\":{}"), std::string::npos) << text;
}

TEST(Emit, PrettyJsonKeepsOrderAndEmptyContainers) {
    // Keys keep the order b, a, c, d, and empty containers stay on one line. The comma, colon and
    // brace inside the string must not cause a line break or indentation.
    EXPECT_EQ(output::pretty_json(R"({"b":1,"a":[],"c":{},"d":[{"x":"a,b:{"}]})"),
              "{\n  \"b\": 1,\n  \"a\": [],\n  \"c\": {},\n  \"d\": [\n    {\n      \"x\": \"a,b:{\"\n    }\n  ]\n}");
    EXPECT_EQ(output::pretty_json("[]"), "[]");
    // A string ends at the first quote after an even number of backslashes.
    EXPECT_EQ(output::pretty_json(R"({"x":"a\"b,","y":"c\\","z":"\\\"d:","w":[]})"),
              "{\n  \"x\": \"a\\\"b,\",\n  \"y\": \"c\\\\\",\n  \"z\": \"\\\\\\\"d:\",\n  \"w\": []\n}");
    // The code is a floating-point number and keeps its fraction in the JSON, as 200.0.
    output::ActionRow action{"prod", 200.0, "Successfully acknowledged"};
    EXPECT_EQ(json::to_text(action), R"({"instance":"prod","code":200.0,"status":"Successfully acknowledged"})");
}

}  // namespace

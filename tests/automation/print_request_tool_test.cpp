#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "automation/scripted_server.h"
#include "automation/tool_process.h"

namespace bvconn::test {
namespace {

using nlohmann::ordered_json;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

std::vector<std::string> order_view(const std::string& url, std::vector<std::string> more) {
  std::vector<std::string> words{"call",
                                 "BVOrderConnector.getSAPOrderView",
                                 "aServerURL=" + url,
                                 "aSessionID=S",
                                 "aOrderGID=G1",
                                 "aIncludePrice=true",
                                 "--print-request"};
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

TEST(PrintRequest, ShowsBothRoutesAndSendsNothing) {
  ScriptedServer server;
  const Tool::Outcome outcome = Tool::run(order_view(server.url(), {}));
  EXPECT_THAT(outcome.out, StartsWith("SOAP: POST " + server.url() +
                                      "\n"
                                      "SOAPAction: urn:OrderService\n"
                                      "Time-out: 300000 ms\n"
                                      "\n"
                                      "<?xml"));
  EXPECT_THAT(outcome.out, HasSubstr("<GID xsi:type=\"xsd:string\">G1</GID>"));
  EXPECT_THAT(outcome.out, HasSubstr("\n\nDAL: OrderService.getSAPOrderView(\"G1\", true)\n"));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(server.requests().empty());
}

TEST(PrintRequest, IsTheTextThatTheCallSends) {
  ScriptedServer server;
  server.reply(reply_envelope("<return/>"));
  std::vector<std::string> words = order_view(server.url(), {"--json"});
  const auto shown = ordered_json::parse(Tool::run(words).out);
  words.erase(std::find(words.begin(), words.end(), "--print-request"));
  EXPECT_EQ(Tool::run(words).status, 0);
  ASSERT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(shown["soap"][0]["text"], server.requests()[0].body);
}

TEST(PrintRequest, GivesProgramsTheSameAsData) {
  const auto json =
      ordered_json::parse(Tool::run(order_view("http://host.example/", {"--json"})).out);
  EXPECT_EQ(json["soap"][0]["url"], "http://host.example/");
  EXPECT_EQ(json["soap"][0]["soapAction"], "urn:OrderService");
  EXPECT_EQ(json["soap"][0]["timeout"], 300000);
  EXPECT_EQ(json["dal"],
            ordered_json::parse(R"([{"object":"OrderService","operation":"getSAPOrderView",)"
                                R"("arguments":["G1",true],"byName":false}])"));
}

TEST(PrintRequest, KeepsPasswordsToItself) {
  const std::vector<std::string> words{"call",
                                       "BVMaintenanceConnector.UpdatePassword",
                                       "aServerURL=http://user:url-secret@host.example/",
                                       "aSessionID=S",
                                       "aPassword=second-secret",
                                       "--print-request"};
  const Tool::Outcome masked = Tool::run(words);
  EXPECT_EQ(masked.status, 0) << masked.err;
  EXPECT_THAT(masked.out, HasSubstr("updatePassword"));
  EXPECT_THAT(masked.out, Not(HasSubstr("secret")));
  std::vector<std::string> open = words;
  open.push_back("--trace-secrets");
  EXPECT_THAT(Tool::run(open).out, HasSubstr("second-secret"));
}

TEST(PrintRequest, SaysWhatKeepsACallFromBeingSent) {
  const Tool::Outcome outcome =
      Tool::run({"call", "BVProjectConnector.SaveProject", "aServerURL=http://host.example/",
                 "aSessionID=S", "aProject=null", "--print-request"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.err, StartsWith("bvconn: BVProjectConnector.SaveProject fails before it "
                                      "sends anything: error 0x0000005B (91) from "));
}

TEST(PrintRequest, ChangesNoSettingsAndWritesNoLog) {
  Tool tool(order_view("http://host.example/", {}));
  EXPECT_EQ(tool.finish().status, 0);
  EXPECT_FALSE(std::filesystem::exists(tool.folder / "user.toml"));
  EXPECT_FALSE(std::filesystem::exists(tool.folder / "bvconn"));
}

}  // namespace
}  // namespace bvconn::test

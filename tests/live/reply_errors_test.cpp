#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bvconn/connectors/documents/bv_acknowledgement_connector.h"
#include "bvconn/connectors/search/bv_search_connector.h"
#include "bvconn/connectors/session/bv_generic_connector.h"
#include "bvconn/core/transport.h"
#include "bvconn/dal/bv_connector_object.h"
#include "bvconn/platform/error.h"
#include "bvconn/platform/error_numbers.h"
#include "bvconn/platform/thread_record.h"
#include "own_files.h"
#include "support/error_of.h"
#include "support/misbehaving_server.h"

namespace bvconn {
namespace {

namespace numbers = error_numbers;
using test::Answer;
using test::error_of;
using test::MisbehavingServer;
using test::OwnFiles;
namespace answers = test::answers;

std::string envelope(const std::string& space, const std::string& body) {
  return "<e:Envelope xmlns:e=\"" + space + "\"><e:Body>" + body + "</e:Body></e:Envelope>";
}

const std::string kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
const std::string kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

std::string nested(std::size_t depth) {
  std::string open;
  std::string close;
  for (std::size_t i = 0; i < depth; ++i) {
    open += "<n>";
    close += "</n>";
  }
  return open + close;
}

/// The ways on which a reply becomes an envelope.
const std::vector<std::function<void(const std::string& url)>> kRoads{
    [](const std::string& url) {
      BVGenericConnector().Send("urn:T", "m", "Root", SoapNode::make("n"), url, 5000);
    },
    [](const std::string& url) {
      const SoapEnvelope request = SoapEnvelope::make();
      Global::getResponseEnvelope(request, Global::getHTTPTransport("urn:T"), url);
    },
    [](const std::string& url) {
      BVAcknowledgementConnector().getNewAcknowledgment("<ack/>", url, "S");
    },
};

struct Unreadable {
  const char* what;
  Answer answer;
  std::int32_t number;
  const char* status;
};

TEST(LiveReply, ThatCannotBeReadIsNamedByUrlAndStatusOnEveryRoad) {
  const std::vector<Unreadable> replies{
      {"an empty error", answers::reply("", "500 Internal Server Error"), numbers::kNotWellFormed,
       "500 Internal Server Error"},
      {"a page with success", answers::reply("not XML", "200 OK", "text/html"),
       numbers::kNotWellFormed, "200 OK"},
      {"a page for a login",
       answers::reply("<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", "401 Unauthorized",
                      "application/xhtml+xml"),
       numbers::kNotASoapEnvelope, "401 Unauthorized"},
      {"a newer envelope", answers::reply(envelope(kSoap12, ""), "400 Bad Request"),
       numbers::kNotASoapEnvelope, "400 Bad Request"},
      {"a deep tree", answers::reply(envelope(kSoap11, nested(20'000)), "202 Accepted"),
       numbers::kSoapLimit, "202 Accepted"},
  };
  OwnFiles files;
  for (const Unreadable& reply : replies) {
    for (const auto& road : kRoads) {
      SCOPED_TRACE(reply.what);
      MisbehavingServer server;
      server.answer(reply.answer);
      const Error error = error_of([&] { road("http://joe:word@" + server.host() + "/soap"); });
      EXPECT_EQ(hex_number(error.number), hex_number(reply.number));
      EXPECT_EQ(error.source, "SoapEnvelope");
      const std::string end =
          "; the server answered to " + server.url("/soap") + " with the status " + reply.status;
      EXPECT_TRUE(error.description.ends_with(end)) << error.description;
      EXPECT_GT(error.description.size(), end.size() + 10) << error.description;
    }
  }
}

TEST(LiveReply, OfTheDataAccessLayerThatCannotBeReadIsNamedByAddressOperationAndStatus) {
  const detail::ThreadScope fresh;
  OwnFiles files;
  MisbehavingServer server;
  server.answer(
      {answers::reply("welcome"), answers::reply(""), answers::reply("not XML"),
       answers::reply(envelope(kSoap11, "<e:Fault><faultstring>no</faultstring></e:Fault>"))});
  BVConnectorObject object;
  object.InitTorvexDAL("http://joe:word@" + server.host() + "/dal");
  object.UseTorvexDAL();
  const auto search = [] { BVSearchConnector().SearchForBrands("S", "http://unused.example/"); };
  const Error unreadable = error_of(search);
  EXPECT_EQ(hex_number(unreadable.number), "0x80044202");
  EXPECT_EQ(unreadable.source, "SoapEnvelope");
  EXPECT_TRUE(unreadable.description.ends_with(
      "; the data access layer at " + server.url("/dal") +
      " answered SearchService.SearchForBrands with the status 200"))
      << unreadable.description;
  const Error fault = error_of(search);
  EXPECT_EQ(hex_number(fault.number), "0x80044201");
  EXPECT_EQ(fault.description, "The reply is a SOAP fault");
}

TEST(LiveReply, ThatIsAFaultHasTheServersWordsAlone) {
  OwnFiles files;
  MisbehavingServer server;
  server.answer(answers::fault("No such order"));
  const SoapEnvelope request = SoapEnvelope::make();
  const Error error = error_of([&] { Global::sendXML(request, "urn:T", server.url(), 5000); });
  EXPECT_EQ(hex_number(error.number), "0x80044201");
  EXPECT_EQ(error.description, "No such order");
}

TEST(LiveReply, ThatLeadsElsewhereIsRefusedOnEveryRoadThoughItIsXml) {
  OwnFiles files;
  for (const auto& road : kRoads) {
    MisbehavingServer server;
    server.answer(answers::reply(envelope(kSoap11, "<r><return>R</return></r>"),
                                 "307 Temporary Redirect", answers::kXml,
                                 {{"Location", "http://joe:word@elsewhere.example/soap"}}));
    const Error error = error_of([&] { road(server.url()); });
    EXPECT_EQ(hex_number(error.number), "0x80044305") << error.description;
    EXPECT_NE(error.description.find("http://elsewhere.example/soap"), std::string::npos)
        << error.description;
    EXPECT_EQ(error.description.find("word"), std::string::npos) << error.description;
  }
}

}  // namespace
}  // namespace bvconn

// Two real trees with a few templates, the card lookups over them, a scripted main window
// (the sites the requests are handed) and koralt-hostd with its sample TARQ store (the
// program's shared one, or one of the test's own after ownHost()): what the TARQ requests
// need, without the main window.
#pragma once

#include "support/CardBuilder.h"
#include "support/FakeFieldsWindowSite.h"
#include "support/FakeHostSite.h"
#include "support/FakeTarqSite.h"
#include "support/Operand.h"

#include "model/QKControlCard.h"
#include "model/core/QKCardTables.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"

#include "support/SampleHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

// SetUp builds a resource tree with router, hub and other templates and a TARQ class tree with one
// class. It then points the fake host site at the shared SampleHost, which ownHost may replace.
// TearDown clears the globals that point into these trees and rebuilds the card tables, as SetUp
// does.
class TarqFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TsApplication::ensure();
        createCardTables();
        tarqSite.resource = &resourceCtl;
        tarqSite.tarq = &tarqCtl;

        // The root folder has no keyword, type or class. The router carries statement type CORE,
        // TARQ class LtRouter, and the main and TYPE operands. The hub has only the main operand,
        // and other also has CLASS and TYPE.
        resourceRoot = add(resourceCtl, nullptr, "Network Resources", "", "", "", objRootFolder);
        router = add(resourceCtl, resourceRoot, "IP Router", "IP_ROUTER", "CORE", "LtRouter",
                     objResource);
        router->appendControl(operand(mainCardOperand));
        router->appendControl(operand("TYPE"));
        addResourceTemplate("IP_ROUTER", "CORE", &resourceCtl, router);
        hub = add(resourceCtl, resourceRoot, "IP Hub", "IP_HUB", "", "LtHub", objResource);
        hub->appendControl(operand(mainCardOperand));
        addResourceTemplate("IP_HUB", "", &resourceCtl, hub);
        other = add(resourceCtl, resourceRoot, "Other resource", "OTHER", "", "", objResource);
        other->appendControl(operand(mainCardOperand));
        other->appendControl(operand("CLASS"));
        other->appendControl(operand("TYPE"));
        // other is not registered by keyword; it becomes the otherResourceTemplate global, which
        // TearDown resets.
        otherResourceTemplate = other;

        classesRoot = add(tarqCtl, nullptr, "TARQ Classes", "", "", "", objRootFolder);
        // tarqClassesRoot is a global pointing into this fixture's tree, so TearDown sets it back
        // to null.
        tarqClassesRoot = classesRoot;
        routerClass = add(tarqCtl, classesRoot, "LtRouter", "", "", "LtRouter", objTarqClass);
        // The class card is registered under LtRouter, the same TARQ class the router card names.
        addTarqClassCard("LtRouter", &tarqCtl, routerClass, TsCnrObjRef(routerClass));

        fx.site.portText = SampleHost::shared().portText();
        fx.site.user = SampleHost::user;
        fx.site.pass = SampleHost::password;
        // Answers are cleared so no scripted answer is carried into a test.
        fx.site.answers.clear();
    }
    void TearDown() override {
        // A host of the test's own is destroyed here; otherwise the shared host gets endOfTest.
        if (own)
            own.reset();
        else
            SampleHost::endOfTest();
        tarqClassesRoot = nullptr;
        otherResourceTemplate = nullptr;
        createCardTables();
    }

    // The description is used both as description and icon text; a null parent adds the card at
    // the top of the tree.
    QKControlCard* add(TsCnrCtl& ctl, QKControlCard* parent, const char* description,
                       const char* keyword, const char* type, const char* tarqClass,
                       unsigned char objType) {
        auto* c = CardBuilder(keyword)
                      .description(description)
                      .statementType(type)
                      .tarqClass(tarqClass)
                      .type(objType)
                      .text(description)
                      .build();
        ctl.addObject(c, parent);
        return c;
    }
    // Icon texts of the direct children, in tree order.
    static std::vector<TsString> texts(const TsCnrCtl& ctl, const TsCnrObj* parent) {
        std::vector<TsString> out;
        for (TsCnrObj* o : ctl.tree().childrenOf(parent))
            out.push_back(o->iconText());
        return out;
    }
    static QKControlCard* child(const TsCnrCtl& ctl, const TsCnrObj* parent, std::size_t i) {
        auto& c = ctl.tree().childrenOf(parent);
        // An index past the end gives nullptr rather than failing; the cast takes every child to
        // be a QKControlCard.
        return i < c.size() ? static_cast<QKControlCard*>(c[i]) : nullptr;
    }
    // A test that changes the store calls this first.
    void ownHost() {
        // The site's port is switched to the new host, so later requests reach it instead of the
        // shared one.
        own = std::make_unique<SampleHost>();
        fx.site.portText = own->portText();
    }
    // The host the site is currently pointed at.
    SampleHost& host() { return own ? *own : SampleHost::shared(); }
    TsString lastStatus() {
        return fx.site.statuses.empty() ? TsString() : fx.site.statuses.back();
    }
    // Nothing the program showed or logged holds the password.
    void expectPasswordNowhere() {
        const std::string pw = fx.site.pass.str();
        EXPECT_EQ(fx.log.content.find(pw), std::string::npos) << fx.log.content;
        for (auto& s : fx.site.statuses)
            EXPECT_EQ(s.indexOf(pw), 0u) << s;
        for (auto& b : fx.site.boxes)
            EXPECT_EQ(b.text.indexOf(pw), 0u) << b.text;
    }

    // Members are built in declaration order, so the frame exists before the two controls that
    // take its address.
    TsFrameWindow frame{600, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsCnrCtl resourceCtl{resourceTreeId, &frame};
    TsCnrCtl tarqCtl{tarqTreeId, &frame};
    FakeTarqSite tarqSite;
    FakeFieldsWindowSite fieldsSite;
    HostFixtureScope fx;
    // Null unless ownHost was called; host() and TearDown test it.
    std::unique_ptr<SampleHost> own;
    // Filled in by SetUp; they point at cards added to resourceCtl and tarqCtl.
    QKControlCard* resourceRoot = nullptr;
    QKControlCard* router = nullptr;
    QKControlCard* hub = nullptr;
    QKControlCard* other = nullptr;
    QKControlCard* classesRoot = nullptr;
    QKControlCard* routerClass = nullptr;
};

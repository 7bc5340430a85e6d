#pragma once

#include "FakeCompositor.h"

#include <wayland-server.h>

#include <QMutex>
#include <QThread>

#include <atomic>
#include <list>

// A window on the fake compositor's toplevel list, with its handle in each client.
struct FakeToplevel
{
    int id = 0;
    QByteArray appId;
    QByteArray title;
    bool activated = false;
    QList<wl_resource *> handles;
};

struct FakeCompositor::Server
{
    wl_display *display = wl_display_create();
    QByteArray socket;
    QList<wl_interface> otherInterfaces;
    QList<QByteArray> otherNames;
    QList<wl_resource *> notifications;
    QList<quint32> timeouts;
    QList<wl_resource *> toplevelManagers;
    std::list<FakeToplevel> toplevels;
    int lastToplevelId = 0;
    int wake = -1;
    QMutex mutex;
    QList<std::function<void(Server &)>> tasks;
    std::atomic<bool> running = true;
    std::unique_ptr<QThread> thread;

    FakeToplevel *toplevel(int id);
};

// Offers zwlr_foreign_toplevel_manager_v1 on server's display.
void offerToplevelManager(FakeCompositor::Server &server);

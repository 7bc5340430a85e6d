#pragma once

#include "model/Habit.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/Project.h"

#include <variant>

namespace wenu {

// A drawer asked for while another one was open; opened once that one has
// closed. Only stored, tested for presence and taken apart by kind: no equality.
struct PendingDrawerAction
{
    enum class Kind {
        projectView,
        projectEdit,
        habitEdit,
        noteView,
        noteEdit,
        taskAddWithProject,
        taskEdit,
        projectAdd,
        habitAdd,
        noteAdd,
    };

    Kind kind;
    std::variant<std::monostate, Project, Habit, Note, Item> subject;

    static PendingDrawerAction projectView(Project project) { return {Kind::projectView, std::move(project)}; }
    static PendingDrawerAction projectEdit(Project project) { return {Kind::projectEdit, std::move(project)}; }
    static PendingDrawerAction habitEdit(Habit habit) { return {Kind::habitEdit, std::move(habit)}; }
    static PendingDrawerAction noteView(Note note) { return {Kind::noteView, std::move(note)}; }
    static PendingDrawerAction noteEdit(Note note) { return {Kind::noteEdit, std::move(note)}; }
    static PendingDrawerAction taskAddWithProject(Project project)
    {
        return {Kind::taskAddWithProject, std::move(project)};
    }
    static PendingDrawerAction taskEdit(Item item) { return {Kind::taskEdit, std::move(item)}; }
    static PendingDrawerAction projectAdd() { return {Kind::projectAdd, std::monostate{}}; }
    static PendingDrawerAction habitAdd() { return {Kind::habitAdd, std::monostate{}}; }
    static PendingDrawerAction noteAdd() { return {Kind::noteAdd, std::monostate{}}; }

    // The subject of a kind that has one of type T.
    template <typename T>
    const T &as() const
    {
        return std::get<T>(subject);
    }
};

} // namespace wenu

/*
 * Turns a Note into a JSON object and back; absent optional fields leave no key.
 */
#include "model/Note.h"

namespace wenu {

QJsonObject toJson(const Note &note)
{
    QJsonObject json;
    putJson(json, "id", note.id);
    putJson(json, "userID", note.userId);
    putJson(json, "title", note.title);
    putJson(json, "body", note.body);
    putJson(json, "createdAt", note.createdAt);
    putJson(json, "updatedAt", note.updatedAt);
    putJson(json, "projectId", note.projectId);
    putJson(json, "projectName", note.projectName);
    return json;
}

template <>
std::optional<Note> fromJson<Note>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Braces run the reads left to right and fill members by position, so this order must match
    // the struct. Title and body are both strings, so swapping them would still compile.
    return r.finish(Note{
        r.text("id"),
        r.text("userID"),
        r.text("title"),
        r.text("body"),
        r.dateTime("createdAt"),
        r.optionalDateTime("updatedAt"),
        r.optionalText("projectId"),
        r.optionalText("projectName"),
    });
}

} // namespace wenu

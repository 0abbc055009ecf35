#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"

// The signed-in user's avatar, name and password. Every change raises
// ApiException when the server refuses it.
class UserApiMixin : public EmbyApiMixin {
public:
    // The avatar address with the access key; "" without a user id.
    QString getUserImageUrl() const;
    // The picture travels as Base64 text declared with `contentType`.
    QCoro::Task<> uploadUserImage(QByteArray picture, QString contentType);
    QCoro::Task<> deleteUserImage();
    // Sent once: a repeat after a time-out would present the old password
    // to a server that may already have changed it.
    QCoro::Task<> updateUserPassword(QString currentPassword, QString newPassword);
    // Sends the server's user object back with only "Name" changed.
    QCoro::Task<> updateUserName(QString newName);
};

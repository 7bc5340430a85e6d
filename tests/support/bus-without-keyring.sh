#!/bin/sh
# Writes, under DIR, the configuration of a session bus that starts the
# desktop's services but no Secret Service (as on a desktop with no keyring
# installed), and prints its path. The bus listens in DIR.
# Usage: bus-without-keyring.sh DIR
set -eu
dir=$1
mkdir -p "$dir/bus-services"
for service in /usr/share/dbus-1/services/*.service; do
    case $(basename "$service") in
    org.freedesktop.secrets.service | org.freedesktop.impl.portal.Secret.service | org.gnome.keyring*) ;;
    *) ln -sf "$service" "$dir/bus-services/" ;;
    esac
done
cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$dir/bus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
echo "$dir/bus.conf"

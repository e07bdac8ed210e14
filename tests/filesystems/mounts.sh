# shellcheck shell=bash
# shellcheck disable=SC2034 # the FS_ variables are set for the script that sources this one
# Makes and mounts the file systems kovix's users have, each under one temporary folder, and
# takes everything away again. Sourced, never run; it needs root.
#
#   fs_init                   makes the temporary folder and sets the trap that calls fs_cleanup
#   fs_mount_<kind> NAME      makes and mounts one file system in the folder NAME, for <kind>:
#                               ext4 xfs btrfs       a loop image with the kernel's driver
#                               exfat                a loop image through exfat-fuse, default mount
#                               exfat_owned          the same with uid=,gid=,umask=022 of the
#                                                    test user, whom the rows then run as
#                               fat32                a loop image through fusefat
#                               ntfs                 a loop image through ntfs-3g
#                               overlay              an overlay of two folders, whose lower
#                                                    layer holds the folder lower/ with a run
#                                                    and a folder entry of it (FS_LOWER)
#                               sshfs                sshfs to an sshd of its own on 127.0.0.1
#                               smb                  smbnetfs to a Samba share of its own on
#                                                    127.0.0.1
#                               sshfs_twice          the same export mounted twice (FS_DIR2)
#                               smb_twice            the same share mounted twice (FS_DIR2)
#   fs_release                takes away everything mounted and started since the last release
#   fs_cleanup                fs_release, then removes the temporary folder
#
# A mount function answers 0 with FS_DIR, the folder to work in (and FS_DIR2 for the second mount
# of a _twice kind), FS_RUN_AS, the command prefix that runs a program as the user who owns the
# files there (empty for root), FS_FOLDERS (no where folder entries must not be used) and
# FS_LARGE_RUN (how many entries a large run there may have to finish in seconds), and for a
# share FS_BACKING, the server's own folder behind FS_DIR, where files are made and read many
# times faster than through the mount; 77
# when the file system cannot be had here and 1 when setting it up failed, both with the reason
# in FS_REASON. What was set up before a failure stays registered for fs_release.

# shellcheck source=../support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

PATH=$PATH:/usr/sbin:/sbin

# The answers of a mount function, as they stand before it sets any.
fs_clear_answers() {
    FS_DIR=""
    FS_DIR2=""
    FS_RUN_AS=()
    FS_FOLDERS=yes
    FS_LARGE_RUN=5000
    FS_BACKING=""
    FS_LOWER=""
    FS_REASON=""
}

FS_ROOT=""
fs_clear_answers
# What fs_release undoes, last first: "mount DIR", "loop DEVICE", "server PID NAME".
fs_held=()

# The user, other than root, who owns the files of exfat_owned: KOVIX_TEST_USER, or nobody.
FS_TEST_USER=${KOVIX_TEST_USER:-nobody}

fs_init() {
    FS_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kovix-fs.XXXXXX")
    # The test user must reach the mounts below it.
    chmod 755 "$FS_ROOT"
    trap fs_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

fs_note() {
    echo "mounts: $*" >&2
}

# fs_wait_until <what> <seconds> <command...>: wait_until that answers 1 at the deadline instead
# of ending the test.
fs_wait_until() {
    (
        # shellcheck disable=SC2317 # called by wait_until
        fail() {
            fs_note "$*"
            exit 1
        }
        wait_until "$@"
    )
}

fs_is_mounted() {
    mountpoint -q "$1"
}

fs_is_not_mounted() {
    ! mountpoint -q "$1"
}

fs_is_gone() {
    ! kill -0 "$1" 2>/dev/null
}

fs_loop_is_detached() {
    ! losetup "$1" >/dev/null 2>&1
}

# The process ids whose parent is $1.
fs_children() {
    local stat line ppid
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        # The parent's id is the second field after the command, which is in parentheses.
        read -r _ ppid _ <<<"${line##*) }"
        if [ "$ppid" = "$1" ]; then
            echo "${stat//[^0-9]/}"
        fi
    done
}

fs_release() {
    local i
    for ((i = ${#fs_held[@]} - 1; i >= 0; i--)); do
        # shellcheck disable=SC2086
        set -- ${fs_held[i]}
        case $1 in
            mount)
                if fs_is_mounted "$2" && ! umount "$2" 2>/dev/null; then
                    # Something still uses it; detached, it is gone from the tree at once.
                    fs_note "$2 is busy; unmounting it lazily"
                    umount -l "$2" || fs_note "$2 could not be unmounted"
                fi
                ;;
            loop)
                # A FUSE driver may still hold the device for a moment after the unmount; the
                # kernel then detaches it when the driver lets it go.
                losetup -d "$2" 2>/dev/null
                fs_wait_until "detached $2" 20 fs_loop_is_detached "$2" ||
                    fs_note "$2 is still attached"
                ;;
            server)
                local pid=$2 children
                children=$(fs_children "$pid")
                kill -TERM "$pid" 2>/dev/null
                if ! fs_wait_until "end of $3 ($pid)" 20 fs_is_gone "$pid"; then
                    kill -KILL "$pid" 2>/dev/null
                fi
                wait "$pid" 2>/dev/null
                local child
                for child in $children; do
                    fs_wait_until "end of $3's process $child" 20 fs_is_gone "$child" ||
                        kill -KILL "$child" 2>/dev/null
                done
                ;;
        esac
    done
    fs_held=()
}

fs_cleanup() {
    fs_release
    if [ -n "$FS_ROOT" ] && [ -d "$FS_ROOT" ]; then
        if grep -qF " $FS_ROOT/" /proc/self/mountinfo; then
            # Never remove files through a mount that stayed.
            fs_note "something is still mounted below $FS_ROOT; it is left in place"
        else
            rm -rf --one-file-system "$FS_ROOT"
        fi
    fi
}

# fs_need <command...>: FS_REASON and 77 for the first command that is missing.
fs_need() {
    local command
    for command in "$@"; do
        if ! command -v "$command" >/dev/null; then
            FS_REASON="$command is missing (scripts/install-deps installs it)"
            return 77
        fi
    done
}

fs_need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        FS_REASON="mounting needs root"
        return 77
    fi
}

fs_need_fuse() {
    fs_need_root || return
    if [ ! -c /dev/fuse ]; then
        FS_REASON="there is no /dev/fuse"
        return 77
    fi
}

fs_begin() {
    fs_clear_answers
    mkdir -p "$FS_ROOT/$1/mnt"
}

# fs_loop_image NAME SIZE MKFS...: an image of SIZE made by MKFS... (given the image's path last),
# attached to a loop device, which is then in FS_LOOP.
fs_loop_image() {
    local name=$1 size=$2
    shift 2
    local image="$FS_ROOT/$name/image"
    FS_LOOP=""
    if [ ! -e /dev/loop-control ] && [ ! -e /dev/loop0 ]; then
        FS_REASON="there is no loop device"
        return 77
    fi
    truncate -s "$size" "$image" || {
        FS_REASON="no room for a $size image"
        return 1
    }
    if ! "$@" "$image" >"$FS_ROOT/$name/mkfs.log" 2>&1; then
        FS_REASON="$1 failed: $(tail -n 3 "$FS_ROOT/$name/mkfs.log")"
        return 1
    fi
    if ! FS_LOOP=$(losetup --find --show "$image" 2>&1); then
        FS_REASON="no loop device could be attached: $FS_LOOP"
        FS_LOOP=""
        return 77
    fi
    fs_held+=("loop $FS_LOOP")
}

# fs_mount_kernel NAME TYPE SIZE MKFS...: a loop image mounted with the kernel's own driver.
fs_mount_kernel() {
    local name=$1 type=$2 size=$3
    shift 3
    fs_begin "$name"
    fs_need_root || return
    fs_need "$1" || return
    if ! grep -qw "$type" /proc/filesystems && ! modprobe -q "$type" 2>/dev/null; then
        FS_REASON="the kernel has no $type driver"
        return 77
    fi
    fs_loop_image "$name" "$size" "$@" || return
    local mnt="$FS_ROOT/$name/mnt"
    if ! mount -t "$type" "$FS_LOOP" "$mnt" 2>"$FS_ROOT/$name/mount.log"; then
        FS_REASON="mount -t $type failed: $(<"$FS_ROOT/$name/mount.log")"
        return 1
    fi
    fs_held+=("mount $mnt")
    FS_DIR=$mnt
}

# The kernel's overlay of a lower and an upper folder. The lower layer holds a run with a folder
# entry before the mount, in FS_LOWER: a folder of the lower layer cannot be renamed unless the
# overlay redirects folders.
fs_mount_overlay() {
    local name=$1
    fs_begin "$name"
    fs_need_root || return
    if ! grep -qw overlay /proc/filesystems && ! modprobe -q overlay 2>/dev/null; then
        FS_REASON="the kernel has no overlay driver"
        return 77
    fi
    local base="$FS_ROOT/$name"
    mkdir -p "$base/lower/lower/img5.jpg" "$base/upper" "$base/work" || return 1
    echo three >"$base/lower/lower/img3.jpg"
    echo five >"$base/lower/lower/img5.jpg/inner.txt"
    echo seven >"$base/lower/lower/img7.jpg"
    if ! mount -t overlay overlay \
        -o "lowerdir=$base/lower,upperdir=$base/upper,workdir=$base/work" "$base/mnt" \
        2>"$base/mount.log"; then
        FS_REASON="mount -t overlay failed: $(<"$base/mount.log")"
        return 77
    fi
    fs_held+=("mount $base/mnt")
    FS_DIR=$base/mnt
    FS_LOWER=$base/mnt/lower
}

fs_mount_ext4() {
    fs_mount_kernel "$1" ext4 64M mkfs.ext4 -q -F
}

# mkfs.xfs refuses an image below 300 MB.
fs_mount_xfs() {
    fs_mount_kernel "$1" xfs 300M mkfs.xfs -q -f
}

# mkfs.btrfs refuses an image below about 109 MB.
fs_mount_btrfs() {
    fs_mount_kernel "$1" btrfs 110M mkfs.btrfs -q -f
}

# fs_mount_fuse NAME LOG DRIVER...: runs the FUSE driver (given the mount point last), which
# returns once the file system is mounted, and registers the mount.
fs_mount_fuse() {
    local name=$1 log=$2
    shift 2
    local mnt="$FS_ROOT/$name/mnt"
    if ! "$@" "$mnt" >"$log" 2>&1 </dev/null; then
        FS_REASON="$1 failed: $(tail -n 3 "$log")"
        return 1
    fi
    fs_held+=("mount $mnt")
    if ! fs_wait_until "mount on $mnt" 20 fs_is_mounted "$mnt"; then
        FS_REASON="$1 returned, but $mnt is not mounted: $(tail -n 3 "$log")"
        return 1
    fi
    FS_DIR=$mnt
}

# exfat-fuse run by root mounts only a block device ("Block device required" for an image file).
# It adds allow_other itself.
fs_mount_exfat_image() {
    local name=$1
    shift
    fs_begin "$name"
    fs_need_fuse || return
    fs_need mount.exfat-fuse mkfs.exfat || return
    fs_loop_image "$name" 64M mkfs.exfat || return
    fs_mount_fuse "$name" "$FS_ROOT/$name/exfat.log" mount.exfat-fuse "$@" "$FS_LOOP"
}

fs_mount_exfat() {
    fs_mount_exfat_image "$1"
}

fs_mount_exfat_owned() {
    local uid gid
    if ! uid=$(id -u "$FS_TEST_USER" 2>/dev/null) || ! gid=$(id -g "$FS_TEST_USER"); then
        fs_begin "$1"
        FS_REASON="there is no user $FS_TEST_USER to own the files (KOVIX_TEST_USER names one)"
        return 77
    fi
    fs_mount_exfat_image "$1" -o "uid=$uid,gid=$gid,umask=022" || return
    FS_RUN_AS=(setpriv "--reuid=$uid" "--regid=$gid" --clear-groups --)
}

# fusefat leaves a folder empty when it is renamed in place (mv too): the rows give it no
# folder entries. Making a file there takes time that grows with the square of the folder's
# entries (100 files take about a second, 400 about 45 seconds), so its large run is small.
fs_mount_fat32() {
    fs_begin "$1"
    fs_need_fuse || return
    fs_need fusefat mkfs.fat || return
    fs_loop_image "$1" 64M mkfs.fat -F 32 || return
    fs_mount_fuse "$1" "$FS_ROOT/$1/fusefat.log" fusefat -o rw+ "$FS_LOOP" || return
    FS_FOLDERS=no
    FS_LARGE_RUN=120
}

fs_mount_ntfs() {
    fs_begin "$1"
    fs_need_fuse || return
    fs_need ntfs-3g mkntfs || return
    fs_loop_image "$1" 64M mkntfs -Q -F || return
    fs_mount_fuse "$1" "$FS_ROOT/$1/ntfs-3g.log" ntfs-3g "$FS_LOOP"
}

fs_port_is_open() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port on 127.0.0.1 that nothing listens on at the moment, in FS_PORT.
fs_pick_port() {
    local i
    for ((i = 0; i < 50; i++)); do
        FS_PORT=$((20000 + RANDOM % 40000))
        fs_port_is_open "$FS_PORT" || return 0
    done
    FS_REASON="no free port on 127.0.0.1"
    return 1
}

fs_server_answers_or_ended() {
    fs_port_is_open "$2" || fs_is_gone "$1"
}

# fs_start_server NAME LOG PORT COMMAND...: starts a server that stays in the foreground, waits
# until it listens on PORT, and registers it. 1 when it ended first (the port was taken, say).
# The server leads a session of its own (setsid runs it in place, as the background job is no
# group leader): smbd ending sends SIGTERM to its whole process group.
fs_start_server() {
    local name=$1 log=$2 port=$3
    shift 3
    setsid "$@" >"$log" 2>&1 </dev/null &
    local pid=$!
    fs_held+=("server $pid $name")
    if ! fs_wait_until "$name listening on $port" 20 fs_server_answers_or_ended "$pid" "$port"
    then
        FS_REASON="$name does not listen on $port: $(tail -n 3 "$log")"
        return 1
    fi
    if fs_is_gone "$pid"; then
        FS_REASON="$name ended: $(tail -n 3 "$log")"
        return 1
    fi
}

# An sshd of its own on 127.0.0.1 that lets root in with a key made for it; the system's sshd
# configuration is not read. Sets FS_SSH_OPTIONS, the sshfs options that log in.
fs_start_sshd() {
    local name=$1
    local ssh="$FS_ROOT/$name/ssh"
    mkdir -p "$ssh"
    chmod 700 "$ssh"
    ssh-keygen -q -t ed25519 -N '' -C kovix-test-host -f "$ssh/host_key" || return
    ssh-keygen -q -t ed25519 -N '' -C kovix-test-client -f "$ssh/client_key" || return
    cp "$ssh/client_key.pub" "$ssh/authorized_keys"
    # sshd keeps the separation of its privileges in this folder, and refuses to start without it.
    mkdir -p /run/sshd
    local sshd
    sshd=$(command -v sshd)
    local attempt
    for attempt in 1 2 3; do
        fs_pick_port || return
        # StrictModes would refuse the keys: the temporary folder lies below /tmp, which others
        # may write to.
        cat >"$ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $FS_PORT
HostKey $ssh/host_key
PidFile $ssh/sshd.pid
AuthorizedKeysFile $ssh/authorized_keys
StrictModes no
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
Subsystem sftp internal-sftp
EOF
        if fs_start_server sshd "$ssh/sshd.log" "$FS_PORT" "$sshd" -D -e -f "$ssh/sshd_config"
        then
            echo "[127.0.0.1]:$FS_PORT $(cut -d' ' -f1,2 "$ssh/host_key.pub")" >"$ssh/known_hosts"
            FS_SSH_OPTIONS=(-F /dev/null -p "$FS_PORT"
                -o "IdentityFile=$ssh/client_key,IdentitiesOnly=yes,BatchMode=yes"
                -o "UserKnownHostsFile=$ssh/known_hosts,StrictHostKeyChecking=yes")
            return 0
        fi
    done
    return 1
}

# fs_mount_sshfs_export NAME MOUNTS: sshd, then the export mounted MOUNTS times.
fs_mount_sshfs_export() {
    local name=$1 mounts=$2
    fs_begin "$name"
    fs_need_fuse || return
    fs_need sshfs sshd ssh-keygen || return
    local export="$FS_ROOT/$name/export"
    mkdir -p "$export"
    fs_start_sshd "$name" || return
    local i dirs=()
    for ((i = 1; i <= mounts; i++)); do
        mkdir -p "$FS_ROOT/$name/mnt$i"
        if ! sshfs "${FS_SSH_OPTIONS[@]}" "root@127.0.0.1:$export" "$FS_ROOT/$name/mnt$i" \
            >"$FS_ROOT/$name/sshfs$i.log" 2>&1 </dev/null; then
            FS_REASON="sshfs failed: $(tail -n 3 "$FS_ROOT/$name/sshfs$i.log")"
            return 1
        fi
        fs_held+=("mount $FS_ROOT/$name/mnt$i")
        dirs+=("$FS_ROOT/$name/mnt$i")
    done
    FS_DIR=${dirs[0]}
    FS_DIR2=${dirs[1]:-}
    FS_BACKING=$export
}

fs_mount_sshfs() {
    fs_mount_sshfs_export "$1" 1
}

fs_mount_sshfs_twice() {
    fs_mount_sshfs_export "$1" 2
}

# A Samba server of its own, bound to 127.0.0.1 alone, with every folder it keeps in the
# temporary folder and a user root with a password in a passdb of its own; its share is the
# folder share/. It listens on 445 when that is free: smbnetfs reaches a server through
# libsmbclient, which connects to 445 or 139 unless the path names the port. Sets FS_SMB_HOST,
# the host part of the share's path below an smbnetfs mount, and FS_SMB_PASSWORD.
fs_start_smbd() {
    local name=$1
    local samba="$FS_ROOT/$name/samba"
    mkdir -p "$samba"/{private,lock,state,cache,pid,ncalrpc,log} "$FS_ROOT/$name/share"
    chmod 700 "$samba/private"
    FS_SMB_PASSWORD="kovix-$RANDOM$RANDOM"
    local attempt
    for attempt in 1 2 3; do
        if [ "$attempt" -eq 1 ] && ! fs_port_is_open 445; then
            FS_PORT=445
            FS_SMB_HOST=127.0.0.1
        else
            fs_pick_port || return
            FS_SMB_HOST=127.0.0.1:$FS_PORT
        fi
        cat >"$samba/smb.conf" <<EOF
[global]
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $FS_PORT
  disable netbios = yes
  server role = standalone server
  workgroup = KOVIXTEST
  private dir = $samba/private
  binddns dir = $samba/private
  lock directory = $samba/lock
  state directory = $samba/state
  cache directory = $samba/cache
  pid directory = $samba/pid
  ncalrpc dir = $samba/ncalrpc
  log file = $samba/log/%m.log
  passdb backend = tdbsam:$samba/private/passdb.tdb
  map to guest = never
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  usershare max shares = 0
[share]
  path = $FS_ROOT/$name/share
  read only = no
EOF
        if ! printf '%s\n%s\n' "$FS_SMB_PASSWORD" "$FS_SMB_PASSWORD" |
            smbpasswd -c "$samba/smb.conf" -s -a root >"$samba/log/smbpasswd.log" 2>&1; then
            FS_REASON="smbpasswd failed: $(tail -n 3 "$samba/log/smbpasswd.log")"
            return 1
        fi
        if fs_start_server smbd "$samba/log/smbd.out" "$FS_PORT" \
            smbd --foreground --no-process-group --debug-stdout -s "$samba/smb.conf"; then
            return 0
        fi
    done
    return 1
}

# fs_mount_smbnetfs NAME MNT: smbnetfs on MNT, with a home of its own whose ~/.smb holds its
# configuration (the password for root on 127.0.0.1, no browsing of the network, UTF-8 names)
# and libsmbclient's (no NetBIOS, no name service asked).
fs_mount_smbnetfs() {
    local name=$1 mnt=$2
    local home="$FS_ROOT/$name/home"
    mkdir -p "$home/.smb" "$mnt"
    chmod 700 "$home/.smb"
    cat >"$home/.smb/smb.conf" <<EOF
[global]
  disable netbios = yes
  name resolve order = lmhosts
  client min protocol = SMB2
  unix charset = utf-8
EOF
    cat >"$home/.smb/smbnetfs.conf" <<EOF
smb_query_browsers "false"
use_libsecret "false"
samba_charset "utf-8"
local_charset "utf-8"
stat_workaround_depth 0
stat_workaround_enable_default_entries "false"
auth "127.0.0.1" "root" "$FS_SMB_PASSWORD"
EOF
    chmod 600 "$home/.smb/smbnetfs.conf"
    local log="$mnt.log"
    if ! HOME=$home smbnetfs "$mnt" -o "config=$home/.smb/smbnetfs.conf,log_file=$log" \
        >"$mnt.out" 2>&1 </dev/null; then
        FS_REASON="smbnetfs failed: $(tail -n 3 "$mnt.out")"
        return 1
    fi
    fs_held+=("mount $mnt")
    if ! fs_wait_until "mount on $mnt" 20 fs_is_mounted "$mnt"; then
        FS_REASON="smbnetfs returned, but $mnt is not mounted: $(tail -n 3 "$mnt.out")"
        return 1
    fi
    # The host and its share appear when they are first looked up.
    if ! fs_wait_until "the share below $mnt" 30 test -d "$mnt/$FS_SMB_HOST/share"; then
        FS_REASON="the share is not reached below $mnt: $(tail -n 3 "$log" 2>/dev/null)"
        return 1
    fi
}

# fs_mount_smb_share NAME MOUNTS: smbd, then the share mounted MOUNTS times.
fs_mount_smb_share() {
    local name=$1 mounts=$2
    fs_begin "$name"
    fs_need_fuse || return
    fs_need smbd smbpasswd smbnetfs || return
    fs_start_smbd "$name" || return
    local i dirs=()
    for ((i = 1; i <= mounts; i++)); do
        fs_mount_smbnetfs "$name" "$FS_ROOT/$name/mnt$i" || return
        dirs+=("$FS_ROOT/$name/mnt$i/$FS_SMB_HOST/share")
    done
    FS_DIR=${dirs[0]}
    FS_DIR2=${dirs[1]:-}
    FS_BACKING=$FS_ROOT/$name/share
    # Through smbnetfs a pass's time grows faster than its entries: where every move is a
    # refused renameat2, a refused linkat, a look and a renameat, 1,000 entries take about 13
    # seconds, 5,000 nearly three minutes.
    FS_LARGE_RUN=1000
}

fs_mount_smb() {
    fs_mount_smb_share "$1" 1
}

fs_mount_smb_twice() {
    fs_mount_smb_share "$1" 2
}

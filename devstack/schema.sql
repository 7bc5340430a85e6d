-- The stand-in's database: loaded as a superuser into a fresh, empty database
-- (psql -v ON_ERROR_STOP=1 -f schema.sql). Roles are cluster-wide and may
-- already exist from another database of the same cluster.

-- Roles of the hosted project. None of them owns a table or is a superuser,
-- so row-level security applies to every request; service_role bypasses it,
-- as on the hosted service.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'anon') THEN
        CREATE ROLE anon NOLOGIN NOINHERIT;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'authenticated') THEN
        CREATE ROLE authenticated NOLOGIN NOINHERIT;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'service_role') THEN
        CREATE ROLE service_role NOLOGIN NOINHERIT BYPASSRLS;
    END IF;
END
$$;

-- crypt() and gen_salt() for the password hashes.
CREATE EXTENSION IF NOT EXISTS pgcrypto;

-- ---------------------------------------------------------------------------
-- Auth users

CREATE SCHEMA auth;
GRANT USAGE ON SCHEMA auth TO anon, authenticated, service_role;

CREATE TABLE auth.users (
    id                 uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    email              text        NOT NULL UNIQUE CHECK (email = lower(email)),
    encrypted_password text,
    email_confirmed_at timestamptz,
    raw_user_meta_data jsonb       NOT NULL DEFAULT '{}'::jsonb,
    raw_app_meta_data  jsonb       NOT NULL DEFAULT '{"provider": "email", "providers": ["email"]}'::jsonb,
    last_sign_in_at    timestamptz,
    created_at         timestamptz NOT NULL DEFAULT now(),
    updated_at         timestamptz NOT NULL DEFAULT now()
);

-- The caller's user id from the verified token's claims (null for anon).
CREATE FUNCTION auth.uid() RETURNS uuid
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('request.jwt.claim.sub', true), ''),
                    nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'sub')::uuid
$$;

CREATE FUNCTION auth.role() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('request.jwt.claim.role', true), ''),
                    nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'role')
$$;

CREATE FUNCTION auth.jwt() RETURNS jsonb
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('request.jwt.claims', true), ''), '{}')::jsonb
$$;

-- A new password's hash: bcrypt at cost 8, or at the lowest cost (4) when the stand-in runs with
-- --cheap-password-hash (test suites create many users).
CREATE FUNCTION auth.hash_password(password text) RETURNS text
LANGUAGE sql VOLATILE SET search_path = auth, public, extensions, pg_temp AS $$
    SELECT crypt(password, CASE WHEN current_setting('wenu.cheap_password_hash', true) = 'on'
                                THEN gen_salt('bf', 4) ELSE gen_salt('bf', 8) END)
$$;
REVOKE ALL ON FUNCTION auth.hash_password(text) FROM PUBLIC;

-- Creates a user with a bcrypt password hash; returns the new id. E-mails are
-- kept in lower case, so one address cannot register twice in other cases.
CREATE FUNCTION auth.create_user(email text, password text, metadata jsonb DEFAULT '{}'::jsonb,
                                 confirmed boolean DEFAULT true) RETURNS uuid
LANGUAGE sql AS $$
    INSERT INTO auth.users (email, encrypted_password, email_confirmed_at, raw_user_meta_data)
    VALUES (lower(trim(email)), auth.hash_password(password),
            CASE WHEN confirmed THEN now() END, coalesce(metadata, '{}'::jsonb))
    RETURNING id
$$;
REVOKE ALL ON FUNCTION auth.create_user(text, text, jsonb, boolean) FROM PUBLIC;

-- ---------------------------------------------------------------------------
-- Public tables

-- Keeps updated_at current on every update.
CREATE FUNCTION public.touch_updated_at() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    NEW.updated_at := now();
    RETURN NEW;
END
$$;

CREATE TABLE public.calendar_days (
    id         uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id    uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    date       date        NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (user_id, date)
);

CREATE TABLE public.projects (
    id          uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id     uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    name        text        NOT NULL,
    description text,
    status      text        NOT NULL DEFAULT 'active',
    completed   boolean     NOT NULL DEFAULT false,
    progress    integer,
    pillar_id   text,
    goal        text,
    timeline    text,
    start_date  date,
    end_date    date,
    color_index integer,
    created_at  timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.items (
    id                  uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id             uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    type                text        NOT NULL,
    project_id          uuid        REFERENCES public.projects (id) ON DELETE SET NULL,
    calendar_day_id     uuid        REFERENCES public.calendar_days (id) ON DELETE SET NULL,
    name                text        NOT NULL,
    description         text,
    notes               text,
    complete            boolean     NOT NULL DEFAULT false,
    priority            integer,
    urgency_score       integer,
    urgency_reason      text,
    due_date            text,
    sort_index          integer,
    expected_time       integer,
    recurring           boolean     DEFAULT false,
    consistency_days    integer[],
    parent_recurring_id uuid        REFERENCES public.items (id) ON DELETE CASCADE,
    parent_item_id      uuid        REFERENCES public.items (id) ON DELETE CASCADE,
    created_at          timestamptz NOT NULL DEFAULT now(),
    updated_at          timestamptz DEFAULT now()
);
CREATE INDEX items_user_id_idx ON public.items (user_id);

CREATE TABLE public.habit_definitions (
    id               uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id          uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    name             text        NOT NULL,
    description      text,
    target_per_week  integer     NOT NULL,
    project_id       uuid        REFERENCES public.projects (id) ON DELETE SET NULL,
    project_name     text,
    consistency_days integer[],
    active           boolean     DEFAULT true,
    created_at       timestamptz NOT NULL DEFAULT now(),
    updated_at       timestamptz DEFAULT now()
);

CREATE TABLE public.habit_logs (
    id              uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    habit_id        uuid        NOT NULL REFERENCES public.habit_definitions (id) ON DELETE CASCADE,
    calendar_day_id uuid        NOT NULL REFERENCES public.calendar_days (id) ON DELETE CASCADE,
    value           integer     NOT NULL DEFAULT 1,
    created_at      timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX habit_logs_habit_id_idx ON public.habit_logs (habit_id);

CREATE TABLE public.notes (
    id              uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id         uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    title           text,
    body            text,
    calendar_day_id uuid        REFERENCES public.calendar_days (id) ON DELETE SET NULL,
    project_id      uuid        REFERENCES public.projects (id) ON DELETE SET NULL,
    project_name    text,
    created_at      timestamptz NOT NULL DEFAULT now(),
    updated_at      timestamptz DEFAULT now()
);

CREATE TABLE public.work_sessions (
    id               uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id          uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    name             text,
    start_time       timestamptz NOT NULL,
    end_time         timestamptz,
    duration_seconds integer,
    created_at       timestamptz NOT NULL DEFAULT now(),
    updated_at       timestamptz DEFAULT now()
);
CREATE INDEX work_sessions_user_id_idx ON public.work_sessions (user_id);

CREATE TABLE public.work_session_tasks (
    id               uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    work_session_id  uuid        NOT NULL REFERENCES public.work_sessions (id) ON DELETE CASCADE,
    item_id          uuid        NOT NULL REFERENCES public.items (id) ON DELETE CASCADE,
    duration_seconds integer     NOT NULL,
    completed_at     timestamptz NOT NULL,
    created_at       timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX work_session_tasks_session_idx ON public.work_session_tasks (work_session_id);

CREATE TABLE public.work_session_distractions (
    id                uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    work_session_id   uuid        NOT NULL REFERENCES public.work_sessions (id) ON DELETE CASCADE,
    description       text        NOT NULL,
    timestamp_seconds integer     NOT NULL,
    duration_seconds  integer,
    created_at        timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX work_session_distractions_session_idx ON public.work_session_distractions (work_session_id);

CREATE TABLE public.work_session_notifications (
    id                uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    work_session_id   uuid        NOT NULL REFERENCES public.work_sessions (id) ON DELETE CASCADE,
    message           text        NOT NULL,
    timestamp_seconds integer     NOT NULL,
    created_at        timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX work_session_notifications_session_idx ON public.work_session_notifications (work_session_id);

-- One row per user, created with the user; the program only updates it.
CREATE TABLE public.profiles (
    id                           uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id                      uuid        NOT NULL UNIQUE REFERENCES auth.users (id) ON DELETE CASCADE,
    display_name                 text,
    timezone                     text,
    connected_apps               text CHECK (connected_apps IN ('none', 'desktop', 'mobile', 'both')),
    desktop_onboarding_completed boolean     NOT NULL DEFAULT false,
    desktop_onboarding_progress  jsonb,
    created_at                   timestamptz NOT NULL DEFAULT now(),
    updated_at                   timestamptz DEFAULT now()
);

-- One row per user, created with the user; watched by the insights channel.
CREATE TABLE public.user_flow_flags (
    id         uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id    uuid        NOT NULL UNIQUE REFERENCES auth.users (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz DEFAULT now()
);

CREATE TRIGGER items_touch BEFORE UPDATE ON public.items
    FOR EACH ROW EXECUTE FUNCTION public.touch_updated_at();
CREATE TRIGGER habit_definitions_touch BEFORE UPDATE ON public.habit_definitions
    FOR EACH ROW EXECUTE FUNCTION public.touch_updated_at();
CREATE TRIGGER notes_touch BEFORE UPDATE ON public.notes
    FOR EACH ROW EXECUTE FUNCTION public.touch_updated_at();
CREATE TRIGGER work_sessions_touch BEFORE UPDATE ON public.work_sessions
    FOR EACH ROW EXECUTE FUNCTION public.touch_updated_at();
CREATE TRIGGER profiles_touch BEFORE UPDATE ON public.profiles
    FOR EACH ROW EXECUTE FUNCTION public.touch_updated_at();
CREATE TRIGGER user_flow_flags_touch BEFORE UPDATE ON public.user_flow_flags
    FOR EACH ROW EXECUTE FUNCTION public.touch_updated_at();

-- A new user gets their profile and flow-flags rows, as on the hosted project.
CREATE FUNCTION auth.create_user_rows() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    INSERT INTO public.profiles (user_id) VALUES (NEW.id);
    INSERT INTO public.user_flow_flags (user_id) VALUES (NEW.id);
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION auth.create_user_rows() FROM PUBLIC;
CREATE TRIGGER users_create_rows AFTER INSERT ON auth.users
    FOR EACH ROW EXECUTE FUNCTION auth.create_user_rows();

-- ---------------------------------------------------------------------------
-- Row-level security: a user reaches only their own rows, and a child row only
-- under their own session, habit, day, item or project. Policies name only
-- authenticated, so anon reaches nothing.

ALTER TABLE public.calendar_days              ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.projects                   ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.items                      ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.habit_definitions          ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.habit_logs                 ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.notes                      ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.work_sessions              ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.work_session_tasks         ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.work_session_distractions  ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.work_session_notifications ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.profiles                   ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.user_flow_flags            ENABLE ROW LEVEL SECURITY;

CREATE FUNCTION public.owns_calendar_day(day_id uuid) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT day_id IS NULL OR EXISTS (SELECT 1 FROM public.calendar_days d WHERE d.id = day_id AND d.user_id = auth.uid())
$$;
CREATE FUNCTION public.owns_project(project_id uuid) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT project_id IS NULL OR EXISTS (SELECT 1 FROM public.projects p WHERE p.id = project_id AND p.user_id = auth.uid())
$$;
CREATE FUNCTION public.owns_item(item_id uuid) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT item_id IS NULL OR EXISTS (SELECT 1 FROM public.items i WHERE i.id = item_id AND i.user_id = auth.uid())
$$;
CREATE FUNCTION public.owns_habit(habit_id uuid) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM public.habit_definitions h WHERE h.id = habit_id AND h.user_id = auth.uid())
$$;
CREATE FUNCTION public.owns_work_session(session_id uuid) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM public.work_sessions s WHERE s.id = session_id AND s.user_id = auth.uid())
$$;

CREATE POLICY own_rows ON public.calendar_days FOR ALL TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY own_rows ON public.projects FOR ALL TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY own_rows ON public.items FOR ALL TO authenticated
    USING (user_id = auth.uid())
    WITH CHECK (user_id = auth.uid() AND public.owns_calendar_day(calendar_day_id) AND public.owns_project(project_id)
                AND public.owns_item(parent_item_id) AND public.owns_item(parent_recurring_id));
CREATE POLICY own_rows ON public.habit_definitions FOR ALL TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid() AND public.owns_project(project_id));
CREATE POLICY own_habit ON public.habit_logs FOR ALL TO authenticated
    USING (public.owns_habit(habit_id))
    WITH CHECK (public.owns_habit(habit_id) AND calendar_day_id IS NOT NULL AND public.owns_calendar_day(calendar_day_id));
CREATE POLICY own_rows ON public.notes FOR ALL TO authenticated
    USING (user_id = auth.uid())
    WITH CHECK (user_id = auth.uid() AND public.owns_calendar_day(calendar_day_id) AND public.owns_project(project_id));
CREATE POLICY own_rows ON public.work_sessions FOR ALL TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY own_session ON public.work_session_tasks FOR ALL TO authenticated
    USING (public.owns_work_session(work_session_id))
    WITH CHECK (public.owns_work_session(work_session_id) AND item_id IS NOT NULL AND public.owns_item(item_id));
CREATE POLICY own_session ON public.work_session_distractions FOR ALL TO authenticated
    USING (public.owns_work_session(work_session_id)) WITH CHECK (public.owns_work_session(work_session_id));
CREATE POLICY own_session ON public.work_session_notifications FOR ALL TO authenticated
    USING (public.owns_work_session(work_session_id)) WITH CHECK (public.owns_work_session(work_session_id));
-- Profiles and flow flags are created with the user and never inserted or
-- deleted through the API: reading and updating one's own row only.
CREATE POLICY own_row_read ON public.profiles FOR SELECT TO authenticated USING (user_id = auth.uid());
CREATE POLICY own_row_update ON public.profiles FOR UPDATE TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY own_row_read ON public.user_flow_flags FOR SELECT TO authenticated USING (user_id = auth.uid());
CREATE POLICY own_row_update ON public.user_flow_flags FOR UPDATE TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());

-- Table rights as the hosted project grants them; the policies above decide
-- which rows. Tables added later in this schema get the same rights.
GRANT USAGE ON SCHEMA public TO anon, authenticated, service_role;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO anon, authenticated, service_role;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION auth.uid(), auth.role(), auth.jwt() TO anon, authenticated, service_role;
ALTER DEFAULT PRIVILEGES IN SCHEMA public
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO anon, authenticated, service_role;

-- The services' own parts.
\ir schema/auth.sql
\ir schema/realtime.sql
\ir schema/assistant.sql

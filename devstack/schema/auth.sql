-- Loaded by ../schema.sql after the public tables.
-- The auth service's own bookkeeping beside auth.users: identities, sessions,
-- rotating refresh tokens, PKCE flow states and the one-time tokens that e-mail
-- links carry. Secrets (refresh tokens, auth codes, e-mail tokens) are kept only
-- as SHA-256 hashes; passwords only as bcrypt hashes.

ALTER TABLE auth.users
    ADD COLUMN IF NOT EXISTS confirmation_sent_at timestamptz,
    ADD COLUMN IF NOT EXISTS recovery_sent_at timestamptz;

CREATE TABLE IF NOT EXISTS auth.identities (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    provider_id text NOT NULL,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    identity_data jsonb NOT NULL DEFAULT '{}'::jsonb,
    provider text NOT NULL,
    last_sign_in_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (provider_id, provider)
);
CREATE INDEX IF NOT EXISTS identities_user_id_idx ON auth.identities (user_id);

CREATE TABLE IF NOT EXISTS auth.sessions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now(),
    refreshed_at timestamptz
);
CREATE INDEX IF NOT EXISTS sessions_user_id_idx ON auth.sessions (user_id);

-- Sessions ended by a sign-out, so that their access tokens stop working before
-- they expire. (A token naming a session that never existed was minted with
-- the secret outside this service, e.g. by the test fixture, and is accepted.)
CREATE TABLE IF NOT EXISTS auth.ended_sessions (
    id uuid PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    ended_at timestamptz NOT NULL DEFAULT now()
);

-- The REST service's check of a token's session, in the statement that sets
-- up the request (run by the stand-in's own login before it takes the
-- caller's role): an ended session fails the request with WS401.
CREATE OR REPLACE FUNCTION auth.require_active_session(session_id uuid) RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF session_id IS NOT NULL AND EXISTS (SELECT 1 FROM auth.ended_sessions e WHERE e.id = session_id) THEN
        RAISE EXCEPTION 'JWT session has ended' USING ERRCODE = 'WS401';
    END IF;
    RETURN true;
END
$$;
REVOKE ALL ON FUNCTION auth.require_active_session(uuid) FROM PUBLIC;

-- Each refresh hands out a child of the token it consumed; the consumed one is
-- revoked, and presenting a revoked token again ends the whole session.
CREATE TABLE IF NOT EXISTS auth.refresh_tokens (
    id bigserial PRIMARY KEY,
    token_hash text NOT NULL UNIQUE,
    parent_hash text,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    session_id uuid NOT NULL REFERENCES auth.sessions (id) ON DELETE CASCADE,
    revoked boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS refresh_tokens_session_id_idx ON auth.refresh_tokens (session_id);

-- A PKCE sign-in in progress: the client's challenge, and once the user is
-- known, the one-time auth code that the token endpoint exchanges.
CREATE TABLE IF NOT EXISTS auth.flow_state (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid REFERENCES auth.users (id) ON DELETE CASCADE,
    auth_code_hash text UNIQUE,
    code_challenge text NOT NULL,
    code_challenge_method text NOT NULL CHECK (code_challenge_method IN ('s256', 'plain')),
    provider_type text NOT NULL,
    authentication_method text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    auth_code_issued_at timestamptz
);

-- The token of a confirmation or recovery e-mail; one of each kind per user,
-- a newer one replacing the older.
CREATE TABLE IF NOT EXISTS auth.one_time_tokens (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    token_type text NOT NULL CHECK (token_type IN ('confirmation_token', 'recovery_token')),
    token_hash text NOT NULL UNIQUE,
    flow_state_id uuid REFERENCES auth.flow_state (id) ON DELETE SET NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (user_id, token_type)
);

-- Only the stand-in (as superuser) reads these; no client role may.
REVOKE ALL ON auth.identities, auth.sessions, auth.ended_sessions, auth.refresh_tokens, auth.flow_state,
    auth.one_time_tokens FROM PUBLIC, anon, authenticated;

-- Every e-mail account carries its "email" identity, however it was created.
CREATE OR REPLACE FUNCTION auth.add_email_identity() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.email IS NOT NULL AND coalesce(NEW.raw_app_meta_data ->> 'provider', 'email') = 'email' THEN
        INSERT INTO auth.identities (provider_id, user_id, provider, identity_data)
        VALUES (NEW.id::text, NEW.id, 'email',
                jsonb_build_object('sub', NEW.id::text, 'email', NEW.email,
                                   'email_verified', NEW.email_confirmed_at IS NOT NULL,
                                   'phone_verified', false))
        ON CONFLICT (provider_id, provider) DO NOTHING;
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER users_email_identity AFTER INSERT ON auth.users
    FOR EACH ROW EXECUTE FUNCTION auth.add_email_identity();

-- pgcrypto may live in public or in an extensions schema.
CREATE OR REPLACE FUNCTION auth.password_matches(uid uuid, password text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = auth, public, extensions, pg_temp AS $$
    SELECT coalesce(u.encrypted_password <> ''
                    AND u.encrypted_password = crypt(password, u.encrypted_password), false)
    FROM auth.users u WHERE u.id = uid
$$;

CREATE OR REPLACE FUNCTION auth.set_password(uid uuid, password text) RETURNS void
LANGUAGE sql SET search_path = auth, public, extensions, pg_temp AS $$
    UPDATE auth.users SET encrypted_password = auth.hash_password(password), updated_at = now()
    WHERE id = uid
$$;

-- Timestamps as the hosted service prints them: UTC, microseconds, "Z".
CREATE OR REPLACE FUNCTION auth.iso_time(t timestamptz) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT to_char(t AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"')
$$;

CREATE OR REPLACE FUNCTION auth.identity_json(i auth.identities) RETURNS jsonb
LANGUAGE sql STABLE AS $$
    SELECT jsonb_build_object(
        'identity_id', i.id, 'id', i.provider_id, 'user_id', i.user_id,
        'identity_data', i.identity_data, 'provider', i.provider,
        'created_at', auth.iso_time(i.created_at), 'updated_at', auth.iso_time(i.updated_at),
        'email', i.identity_data ->> 'email')
        || jsonb_strip_nulls(jsonb_build_object('last_sign_in_at', auth.iso_time(i.last_sign_in_at)))
$$;

-- The user object of the auth API (sign-up, token grants, GET/PUT user, admin).
CREATE OR REPLACE FUNCTION auth.user_json(uid uuid) RETURNS jsonb
LANGUAGE sql STABLE AS $$
    SELECT jsonb_build_object(
        'id', u.id, 'aud', 'authenticated', 'role', 'authenticated',
        'email', u.email, 'phone', '',
        'app_metadata', u.raw_app_meta_data,
        'user_metadata', coalesce(u.raw_user_meta_data, '{}'::jsonb),
        'identities', coalesce((SELECT jsonb_agg(auth.identity_json(i) ORDER BY i.created_at, i.id)
                                FROM auth.identities i WHERE i.user_id = u.id), '[]'::jsonb),
        'created_at', auth.iso_time(u.created_at),
        'updated_at', auth.iso_time(u.updated_at),
        'is_anonymous', false)
        || jsonb_strip_nulls(jsonb_build_object(
            'email_confirmed_at', auth.iso_time(u.email_confirmed_at),
            'confirmed_at', auth.iso_time(u.email_confirmed_at),
            'confirmation_sent_at', auth.iso_time(u.confirmation_sent_at),
            'recovery_sent_at', auth.iso_time(u.recovery_sent_at),
            'last_sign_in_at', auth.iso_time(u.last_sign_in_at)))
    FROM auth.users u WHERE u.id = uid
$$;

-- Confirms the e-mail address (sign-up link or recovery link of an unconfirmed user).
CREATE OR REPLACE FUNCTION auth.confirm_email(uid uuid) RETURNS void
LANGUAGE sql AS $$
    UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now()
    WHERE id = uid;
    UPDATE auth.identities
    SET identity_data = identity_data || '{"email_verified": true}'::jsonb, updated_at = now()
    WHERE user_id = uid AND provider = 'email';
$$;

-- The stand-in's one Google account (there is no Google here): created on first
-- use with a "google" identity, or linked to an existing account of that address.
CREATE OR REPLACE FUNCTION auth.devstack_google_user(google_sub text, google_email text) RETURNS uuid
LANGUAGE plpgsql SET search_path = auth, public, extensions, pg_temp AS $$
DECLARE
    uid uuid;
    data jsonb := jsonb_build_object(
        'iss', 'https://accounts.google.com', 'sub', google_sub, 'provider_id', google_sub,
        'email', google_email, 'email_verified', true, 'phone_verified', false,
        'name', 'Devstack Google User', 'full_name', 'Devstack Google User');
BEGIN
    SELECT user_id INTO uid FROM auth.identities WHERE provider = 'google' AND provider_id = google_sub;
    IF uid IS NOT NULL THEN
        RETURN uid;
    END IF;
    SELECT id INTO uid FROM auth.users WHERE lower(email) = lower(google_email);
    IF uid IS NULL THEN
        uid := auth.create_user(google_email, encode(gen_random_bytes(24), 'base64'), data, true);
        -- An OAuth account has no password and no e-mail identity.
        DELETE FROM auth.identities WHERE user_id = uid AND provider = 'email';
        UPDATE auth.users
        SET encrypted_password = '',
            raw_app_meta_data = '{"provider": "google", "providers": ["google"]}'::jsonb
        WHERE id = uid;
    ELSE
        UPDATE auth.users
        SET raw_app_meta_data = jsonb_set(raw_app_meta_data, '{providers}',
                coalesce(raw_app_meta_data -> 'providers', '[]'::jsonb) || '["google"]'::jsonb)
        WHERE id = uid;
        PERFORM auth.confirm_email(uid);
    END IF;
    INSERT INTO auth.identities (provider_id, user_id, provider, identity_data)
    VALUES (google_sub, uid, 'google', data);
    RETURN uid;
END
$$;

-- Called by the stand-in only, never through a client role.
REVOKE ALL ON FUNCTION auth.add_email_identity(), auth.password_matches(uuid, text), auth.set_password(uuid, text),
    auth.user_json(uuid), auth.identity_json(auth.identities), auth.confirm_email(uuid),
    auth.devstack_google_user(text, text) FROM PUBLIC;

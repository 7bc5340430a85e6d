-- Loaded by ../schema.sql after the public tables.
-- The assistant stand-in's own data: each user's insights and when their list
-- last changed. Kept out of the public schema, so the REST interface never
-- serves them; a change of a user's list is copied into the user's
-- public.user_flow_flags row, which is what the realtime insights channel watches.

CREATE SCHEMA IF NOT EXISTS assistant;

-- The hosted project keeps the assistant's cached list in this column.
ALTER TABLE public.user_flow_flags ADD COLUMN IF NOT EXISTS cached_insights jsonb;

CREATE TABLE IF NOT EXISTS assistant.insights (
    id              text        NOT NULL DEFAULT gen_random_uuid()::text,
    user_id         uuid        NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    title           text        NOT NULL,
    icon            text        NOT NULL,
    system_prompt   text        NOT NULL,
    goal            text        NOT NULL,
    observation     text,
    action_question text,
    -- type, requiredFields, allowMultiple, targetAgent and context, as served
    action          jsonb       NOT NULL DEFAULT '{}'::jsonb CHECK (jsonb_typeof(action) = 'object'),
    sort_order      integer     NOT NULL DEFAULT 0,
    created_at      timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (user_id, id)
);

CREATE TABLE IF NOT EXISTS assistant.insight_cache (
    user_id   uuid        PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    cached_at timestamptz NOT NULL DEFAULT now()
);

-- One insight in the form the dynamic-insights reply serves it; optional
-- fields are left out rather than written as null.
CREATE OR REPLACE FUNCTION assistant.insight_json(i assistant.insights) RETURNS jsonb
LANGUAGE sql IMMUTABLE AS $$
    SELECT jsonb_build_object('id', i.id, 'title', i.title, 'icon', i.icon,
                              'systemPrompt', i.system_prompt, 'goal', i.goal, 'action', i.action)
        || CASE WHEN i.observation IS NULL THEN '{}'::jsonb
                ELSE jsonb_build_object('observation', i.observation) END
        || CASE WHEN i.action_question IS NULL THEN '{}'::jsonb
                ELSE jsonb_build_object('actionQuestion', i.action_question) END
$$;

-- Stamps the users' lists as changed and rewrites their cached_insights,
-- which fires the insights channel of each user.
CREATE OR REPLACE FUNCTION assistant.publish_insights(user_ids uuid[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    uid uuid;
BEGIN
    FOREACH uid IN ARRAY user_ids LOOP
        INSERT INTO assistant.insight_cache (user_id, cached_at) VALUES (uid, clock_timestamp())
        ON CONFLICT (user_id) DO UPDATE SET cached_at = EXCLUDED.cached_at;
        UPDATE public.user_flow_flags
           SET cached_insights = (SELECT coalesce(jsonb_agg(assistant.insight_json(i)
                                                            ORDER BY i.sort_order, i.created_at, i.id), '[]'::jsonb)
                                    FROM assistant.insights i WHERE i.user_id = uid)
         WHERE user_id = uid;
    END LOOP;
END;
$$;
REVOKE ALL ON FUNCTION assistant.publish_insights(uuid[]) FROM PUBLIC;

-- Statement-level, so filling a list with one INSERT notifies each user once.
CREATE OR REPLACE FUNCTION assistant.insights_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM assistant.publish_insights(ARRAY(SELECT DISTINCT user_id FROM new_rows));
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM assistant.publish_insights(ARRAY(SELECT DISTINCT user_id FROM old_rows));
    ELSE
        PERFORM assistant.publish_insights(ARRAY(SELECT user_id FROM new_rows UNION SELECT user_id FROM old_rows));
    END IF;
    RETURN NULL;
END;
$$;
REVOKE ALL ON FUNCTION assistant.insights_changed() FROM PUBLIC;

CREATE TRIGGER insights_inserted AFTER INSERT ON assistant.insights
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION assistant.insights_changed();
CREATE TRIGGER insights_updated AFTER UPDATE ON assistant.insights
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION assistant.insights_changed();
CREATE TRIGGER insights_deleted AFTER DELETE ON assistant.insights
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION assistant.insights_changed();

-- The stand-in reads and removes insights as the signed-in user; tests fill
-- the table as superuser.
ALTER TABLE assistant.insights ENABLE ROW LEVEL SECURITY;
ALTER TABLE assistant.insight_cache ENABLE ROW LEVEL SECURITY;

CREATE POLICY insights_own ON assistant.insights FOR ALL TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY insight_cache_own ON assistant.insight_cache FOR ALL TO authenticated
    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());

GRANT USAGE ON SCHEMA assistant TO authenticated, service_role;
GRANT SELECT, DELETE ON assistant.insights TO authenticated;
GRANT SELECT, INSERT ON assistant.insight_cache TO authenticated;
GRANT ALL ON assistant.insights, assistant.insight_cache TO service_role;
GRANT EXECUTE ON FUNCTION assistant.insight_json(assistant.insights) TO authenticated, service_role;
